/*
 * Decides launcher behaviour from strings and key states. It covers which login navigations are
 * game addresses and who may hand them over, which completed pages unhide the browsers, and how
 * the frame and inner dialogs filter keys. It also gives each link type's control and builds image
 * member names, first addresses and the caption. Every function is pure. DecideLoginNavigation
 * builds on IsGameAddress, and both key filters answer with the shared KeyDecision.
 */
#include "core/launcher/LauncherRules.h"

#include <cstdio>

#include "core/net/WebAddress.h"

namespace launcher {
namespace {
// An address containing either of these two constants is never a game address, even when it also
// contains the header.
constexpr std::string_view kQqOauthLoginJump = "graph.qq.com/oauth/login_jump";
constexpr std::string_view kQqLoginFrame = "xui.ptlogin2.qq.com/cgi-bin/xlogin";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
}  // namespace

bool IsGameAddress(std::string_view url, std::string_view gameHeader) {
  return Contains(url, gameHeader) && !Contains(url, kQqOauthLoginJump) &&
         !Contains(url, kQqLoginFrame);
}

LoginNavigation DecideLoginNavigation(std::string_view url, std::string_view gameHeader,
                                      const NavigationFacts& facts) {
  if (!IsGameAddress(url, gameHeader)) return LoginNavigation::Pass;
  // This check comes before any frame rule, so a game address that is not a web address is refused
  // even from the top frame.
  if (!net::IsWebAddress(url)) return LoginNavigation::Refuse;
  // Any one of these facts is enough. An empty initiator, meaning the program's own load or a
  // redirect of it, is taken even inside a frame.
  if (facts.topFrame || facts.initiator.empty() || facts.playerActedThere ||
      net::IsSameSite(url, facts.loginAddress) ||
      net::IsSameSite(facts.initiator, facts.loginAddress))
    return LoginNavigation::Take;
  // Input somewhere in the page whose place is unknown holds the navigation back. Once the place
  // is known and outside the frame's site, the navigation passes.
  if (facts.playerActed && !facts.inputPlaceKnown) return LoginNavigation::Wait;
  return LoginNavigation::Pass;
}

bool ShouldUnhideBrowsers(std::string_view url) {
  return !Contains(url, "about:blank") && !Contains(url, "javacript");
}

KeyDecision FrameKeyFilter(int virtualKey, bool ctrl, bool shift, bool typesText, bool composing) {
  // Composition comes before every other rule, so function keys and Ctrl combinations also reach
  // the input method.
  if (composing) return KeyDecision::NotConsumed;
  if (virtualKey == kKeyReturn || virtualKey == kKeyEscape) return KeyDecision::NotConsumed;
  // Return and Escape are tested before function keys and function keys before Ctrl, so
  // Ctrl+Return still goes on to its target.
  if (virtualKey >= kKeyF1 && virtualKey <= kKeyF12) return KeyDecision::Consumed;
  if (ctrl) return KeyDecision::Consumed;
  // Shortcuts with Shift stay blocked; typing a capital or a symbol into a field does not.
  if (shift && !typesText) return KeyDecision::Consumed;
  return KeyDecision::Base;
}

KeyDecision InnerKeyFilter(int virtualKey) {
  if (virtualKey == kKeyReturn || virtualKey == kKeyEscape) return KeyDecision::NotConsumed;
  return KeyDecision::Base;
}

LinkControl ControlForLinkType(int type) {
  switch (type) {
    case kLinkOpen:
    case kLinkMinimise:
    case kLinkClose:
      return LinkControl::Button;
    case kLinkBrowser:
      return LinkControl::Browser;
    default:
      return LinkControl::None;
  }
}

int ButtonIdForLinkType(int type) { return kButtonIdBase + type; }

std::string ButtonImageMember(int linkNumber, char suffix) {
  char name[48];
  // For any int and char the name needs at most 25 bytes, so the 48-byte buffer never cuts it.
  // Link 3 with suffix 'o' gives config/3_o.png.
  std::snprintf(name, sizeof name, "config/%d_%c.png", linkNumber, suffix);
  return name;
}

std::string FirstBrowserAddress(std::string_view startText, std::string_view linkUrl) {
  return std::string(startText.empty() ? linkUrl : startText);
}

std::string ProgramCaption(std::string_view modulePath) {
  // Both separators are accepted. "C:\\Games\\run.exe" gives "run", and "a.b.exe" gives "a.b". A
  // name with no dot stays whole, while ".hidden" becomes empty.
  const std::size_t slash = modulePath.find_last_of("\\/");
  std::string_view name =
      slash == std::string_view::npos ? modulePath : modulePath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace launcher
