/*
 * Checks the launcher rules: which addresses count as game addresses, and what the login browser
 * does with a navigation (take it, let it pass, refuse it or wait) given the frame, initiator and
 * player input. It also covers when hidden browsers are shown, the key filters for the frame and
 * inner browsers, link types mapped to controls, ids and image paths, the first browser address,
 * and the caption taken from the program path.
 */
#include <gtest/gtest.h>

#include "core/launcher/LauncherRules.h"

using namespace launcher;

// The header is matched as a case-sensitive substring, and an empty header matches every address.
// The two login page addresses in the table are never game addresses, even when they carry the
// header. Addresses that differ from them in host or path are judged by the header alone.
TEST(GameAddress, Recognition) {
  const struct {
    const char* url;
    const char* header;
    bool game;
  } cases[] = {
      {"http://s1.game.example/play?sid=1", "game.example/play", true},
      {"http://www.example/login", "game.example/play", false},
      {"http://S1.GAME.EXAMPLE/PLAY", "game.example/play", false},  // case-sensitive
      {"about:blank", "", true},                                    // empty header: everything
      {"http://x/", "", true},
      // QQ login pages carrying the header are not taken.
      {"https://graph.qq.com/oauth/login_jump?r=game.example/play", "game.example/play", false},
      {"https://xui.ptlogin2.qq.com/cgi-bin/xlogin?u=game.example/play", "game.example/play",
       false},
      {"https://graph.qq.com/oauth/login_jump", "", false},
      {"https://xui.ptlogin2.qq.com/cgi-bin/xlogin", "", false},
      // Look-alikes of the QQ pages that are not them.
      {"https://graph.qq.com/oauth/other?game.example/play", "game.example/play", true},
      {"https://xui.ptlogin2.qq.com/cgi-bin/login?game.example/play", "game.example/play", true},
      {"https://evil.example/oauth/login_jump?game.example/play", "game.example/play", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsGameAddress(c.url, c.header), c.game) << c.url << " / " << c.header;
}

// Addresses that are not game addresses pass, including a file address shaped like a login page. A
// game address is taken only with an http or https scheme, matched case-insensitively; any other
// scheme is refused, including about:blank under an empty header.
TEST(GameAddress, OnlyWebAddressesAreHandedOver) {
  const struct {
    const char* url;
    const char* header;
    LoginNavigation decision;
  } cases[] = {
      {"http://s1.game.example/play?sid=1", "play", LoginNavigation::Take},
      {"HTTPS://s1.game.example/play", "play", LoginNavigation::Take},
      {"http://www.example/login", "play", LoginNavigation::Pass},
      {"file:///tmp/play.html", "play", LoginNavigation::Refuse},
      {"javascript:location='play'", "play", LoginNavigation::Refuse},
      {"data:text/html,play", "play", LoginNavigation::Refuse},
      {"ftp://s1.game.example/play", "play", LoginNavigation::Refuse},
      {"about:blank", "", LoginNavigation::Refuse},  // empty header: the first web address counts
      {"http://127.0.0.1/login", "", LoginNavigation::Take},
      {"https://graph.qq.com/oauth/login_jump?play", "play", LoginNavigation::Pass},
      {"file:///graph.qq.com/oauth/login_jump?play", "play", LoginNavigation::Pass},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideLoginNavigation(c.url, c.header), c.decision) << c.url << " / " << c.header;
}

// The top frame always takes a game address. A subframe takes it when its address shares the login
// address's domain (op.com here), when the login site or the program (empty initiator) started it,
// or when the player acted inside that frame.
TEST(GameAddress, FramesHandOverForTheLoginSiteTheProgramOrThePlayersInputInside) {
  const std::string login = "http://www.op.com/login";
  const struct {
    const char* url;
    bool topFrame;
    const char* initiator;
    bool playerActedThere;
    LoginNavigation decision;
  } cases[] = {
      {"http://s1.op.com/game/enter?sid=1", true, "http://ads.net", false,
       LoginNavigation::Take},  // the top
      {"http://s1.op.com/game/enter?sid=1", false, "http://ads.net", false,
       LoginNavigation::Take},  // login site
      {"http://s9.other.net/game/enter", false, "http://www.op.com", false,
       LoginNavigation::Take},  // put there
      {"http://s9.other.net/game/enter", false, "", false,
       LoginNavigation::Take},  // the program's load
      // An advertisement that reloads itself is never armed by input elsewhere in the page.
      {"http://ads.net/x?to=/game/enter", false, "http://ads.net", false, LoginNavigation::Pass},
      // A third-party login frame after the player's click inside it.
      {"http://s9.other.net/game/enter", false, "https://xui.ptlogin2.qq.com", true,
       LoginNavigation::Take},
      {"http://ads.net/x?to=/game/enter", true, "http://ads.net", false, LoginNavigation::Take},
      {"file:///game/enter", false, "http://www.op.com", true, LoginNavigation::Refuse},
      {"http://ads.net/x", false, "http://www.op.com", true, LoginNavigation::Pass},
  };
  for (const auto& c : cases) {
    NavigationFacts facts;
    facts.topFrame = c.topFrame;
    facts.loginAddress = login;
    facts.initiator = c.initiator;
    facts.playerActedThere = c.playerActedThere;
    EXPECT_EQ(DecideLoginNavigation(c.url, "/game/enter", facts), c.decision)
        << c.url << " top " << c.topFrame << " from " << c.initiator << " acted "
        << c.playerActedThere;
  }
  // Input in the page whose document the program does not know yet holds a frame's game address.
  NavigationFacts facts;
  facts.topFrame = false;
  facts.loginAddress = login;
  facts.initiator = "http://ads.net";
  facts.playerActed = true;
  facts.inputPlaceKnown = false;
  EXPECT_EQ(DecideLoginNavigation("http://ads.net/x?to=/game/enter", "/game/enter", facts),
            LoginNavigation::Wait);
  // An address that is not a game address passes, even while the input's place is unknown.
  EXPECT_EQ(DecideLoginNavigation("http://ads.net/x", "/game/enter", facts), LoginNavigation::Pass);
  // Once the place is known and it was not this frame, the pending address passes.
  facts.inputPlaceKnown = true;
  EXPECT_EQ(DecideLoginNavigation("http://ads.net/x?to=/game/enter", "/game/enter", facts),
            LoginNavigation::Pass);
}

// Browsers stay hidden when the address contains "about:blank" or "javacript" anywhere. Any other
// text, including the empty string and "javascript", unhides them.
TEST(Unhide, BlankAndJavacriptStayHidden) {
  EXPECT_FALSE(ShouldUnhideBrowsers("about:blank"));
  EXPECT_FALSE(ShouldUnhideBrowsers("http://x/?about:blank"));
  EXPECT_FALSE(ShouldUnhideBrowsers("http://x/javacript.html"));
  EXPECT_TRUE(ShouldUnhideBrowsers("javascript:void(0)"));  // the letters differ
  EXPECT_TRUE(ShouldUnhideBrowsers("http://127.0.0.1:8080/login"));
  EXPECT_TRUE(ShouldUnhideBrowsers(""));
}

TEST(KeyFilters, Frame) {
  const struct {
    int key;
    bool ctrl, shift;
    KeyDecision decision;
    // These flags default to false, so most rows leave them out.
    bool typesText = false;
    bool composing = false;
  } cases[] = {
      {kKeyReturn, false, false, KeyDecision::NotConsumed},
      {kKeyEscape, false, false, KeyDecision::NotConsumed},
      {kKeyReturn, true, false, KeyDecision::NotConsumed},
      {kKeyEscape, false, true, KeyDecision::NotConsumed},
      {kKeyF1, false, false, KeyDecision::Consumed},
      {0x75, false, false, KeyDecision::Consumed},  // F6
      {kKeyF12, false, false, KeyDecision::Consumed},
      {0x7C, false, false, KeyDecision::Base},  // F13
      {'A', false, false, KeyDecision::Base},
      {'A', true, false, KeyDecision::Consumed},
      {'A', false, true, KeyDecision::Consumed},
      {'A', false, true, KeyDecision::Base, true},     // a capital typed into a field
      {'A', true, true, KeyDecision::Consumed, true},  // Ctrl+Shift shortcuts stay blocked
      {0x2D, false, true, KeyDecision::Consumed},      // Shift+Insert: no text
      {kKeyF1, false, true, KeyDecision::Consumed, true},
      {0x09, false, false, KeyDecision::Base},  // Tab
      // While an input method composes, its keys (Ctrl or Shift with a letter, function keys,
      // Return to commit, Escape to cancel) reach it untouched.
      {'A', true, false, KeyDecision::NotConsumed, false, true},
      {'A', false, true, KeyDecision::NotConsumed, false, true},
      {0x20, true, false, KeyDecision::NotConsumed, false, true},
      {kKeyF1, false, false, KeyDecision::NotConsumed, false, true},
      {kKeyReturn, false, false, KeyDecision::NotConsumed, false, true},
      {kKeyEscape, false, true, KeyDecision::NotConsumed, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameKeyFilter(c.key, c.ctrl, c.shift, c.typesText, c.composing), c.decision)
        << c.key << " ctrl=" << c.ctrl << " shift=" << c.shift;
}

TEST(KeyFilters, Inner) {
  // The inner filter leaves only Return and Escape unconsumed, and hands every other key in these
  // cases to the base handler.
  EXPECT_EQ(InnerKeyFilter(kKeyReturn), KeyDecision::NotConsumed);
  EXPECT_EQ(InnerKeyFilter(kKeyEscape), KeyDecision::NotConsumed);
  EXPECT_EQ(InnerKeyFilter(kKeyF1), KeyDecision::Base);
  EXPECT_EQ(InnerKeyFilter('A'), KeyDecision::Base);
}

TEST(Links, ControlsAndIds) {
  // Link types 1 to 3 are buttons and 4 is a browser; 0, 5 and negative types give no control.
  EXPECT_EQ(ControlForLinkType(1), LinkControl::Button);
  EXPECT_EQ(ControlForLinkType(2), LinkControl::Button);
  EXPECT_EQ(ControlForLinkType(3), LinkControl::Button);
  EXPECT_EQ(ControlForLinkType(4), LinkControl::Browser);
  EXPECT_EQ(ControlForLinkType(0), LinkControl::None);
  EXPECT_EQ(ControlForLinkType(5), LinkControl::None);
  EXPECT_EQ(ControlForLinkType(-1), LinkControl::None);
  // The button id is 200 plus the link type.
  EXPECT_EQ(ButtonIdForLinkType(1), 201);
  EXPECT_EQ(ButtonIdForLinkType(3), 203);
  // The member path is config/, then the number, an underscore, the letter and .png.
  EXPECT_EQ(ButtonImageMember(1, 'n'), "config/1_n.png");
  EXPECT_EQ(ButtonImageMember(12, 'o'), "config/12_o.png");
}

TEST(Links, StartParameterReplacesTheAddress) {
  // A non-empty start parameter replaces the configured address, and an empty one keeps it.
  EXPECT_EQ(FirstBrowserAddress("", "http://site/login"), "http://site/login");
  EXPECT_EQ(FirstBrowserAddress("http://other/", "http://site/login"), "http://other/");
}

TEST(Caption, ProgramNameWithoutFolderOrExtension) {
  // Both backslash and slash separate folders, and only the last extension is removed, so
  // my.launcher.bin gives my.launcher.
  EXPECT_EQ(ProgramCaption("C:\\Games\\Launcher.exe"), "Launcher");
  EXPECT_EQ(ProgramCaption("/opt/game/Launcher"), "Launcher");
  EXPECT_EQ(ProgramCaption("/opt/game/my.launcher.bin"), "my.launcher");
  EXPECT_EQ(ProgramCaption("Launcher"), "Launcher");
}
