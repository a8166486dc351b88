/*
 * Derives the title band's rectangles and the game window's title texts. A completed page's
 * address is classified by maxheader, frame and trust. ComposeServerTitle finds a server
 * identifier through FindServerIdentifier's ordered marker list and appends ServerSuffix to the
 * stored title. TitleText and StoredTitle cut texts on a code-page character boundary, and the
 * later title builders reuse that cut. Every function is pure and none shares state.
 */
#include "core/game/GameTitleRules.h"

#include "core/platform/CodePage.h"

namespace game {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Title band

Rect TitleBandRect(const LauncherSettings& settings) {
  return RectOfSize(settings.titlex, settings.titley, settings.titleWidth, settings.titleHeight);
}

Rect UserNameBox(int userNameRight, const Rect& titleRect) {
  return Rect{userNameRight - kUserNameBoxWidth, titleRect.top, userNameRight, titleRect.bottom};
}

// ---------------------------------------------------------------------------------------------
// Completed pages and the title

CompletedPage ClassifyCompletedPage(std::string_view address, std::string_view maxheader,
                                    bool topFrame, bool trusted) {
  // The maxheader test runs first, so an untrusted maxheader page is ShowOnly whatever its frame.
  // An empty maxheader is found in every address.
  if (Contains(address, maxheader)) return trusted ? CompletedPage::Game : CompletedPage::ShowOnly;
  if (topFrame && trusted && Contains(address, "192.168.1")) return CompletedPage::LocalDevice;
  return CompletedPage::Ignored;
}

std::optional<std::string> FindServerIdentifier(std::string_view address) {
  // The first marker found wins, so the markers ending in s or S are tried before the bare ones.
  // In "a?serverid=s12&b", "serverid=s" matches and the result is "12", not "s12".
  static constexpr std::string_view kMarkers[] = {
      "467/s",  "serverid=s", "server_id=s", "skey=s",     "sid=s", "serverid=S", "server_id=S",
      "skey=S", "sid=S",      "serverid=",   "server_id=", "skey=", "sid=",       "serveridx=",
  };
  for (std::size_t m = 0; m < std::size(kMarkers); ++m) {
    const std::size_t start = address.find(kMarkers[m]);
    if (start == std::string_view::npos) continue;
    // Only the first marker reads to the end of the address. For the others, a missing "&" skips
    // that marker and the search goes on, so "x?sid=5" with nothing after it yields nullopt.
    const std::size_t end = m == 0 ? address.size() : address.find('&', start);
    if (end == std::string_view::npos) continue;
    const std::size_t from = start + kMarkers[m].size();
    // The identifier is empty when "&" directly follows the marker.
    return std::string(address.substr(from, end - from));
  }
  return std::nullopt;
}

std::string ServerSuffix(std::string_view identifier) {
  const std::string id(identifier);
  // ParseDecimal reads the whole identifier. Identifiers that parse to at most 8000 are placed
  // into the suffix whole.
  const int number = ParseDecimal(id.c_str());
  // at() returns '\0' past the end, so short identifiers never index outside id.
  auto at = [&id](std::size_t i) { return i < id.size() ? id[i] : '\0'; };
  if (number <= 8000) return codepage::Utf8ToSystem(" [双线") + id + codepage::Utf8ToSystem("服]");
  // The server number is the third to fifth characters; at most two leading zeros are dropped.
  std::size_t first = 2;
  // For "90023", character 2 is '0' and character 3 is not, so first is 3 and the digits are "23".
  // For "90123" the digits are "123". Characters after the fifth are never read.
  if (at(2) == '0') first = at(3) != '0' ? 3 : (at(4) != '0' ? 4 : 5);
  std::string digits;
  for (std::size_t i = first; i <= 4; ++i)
    if (at(i) != '\0') digits += at(i);
  return codepage::Utf8ToSystem(" [不删档") + digits + codepage::Utf8ToSystem("服]");
}

std::optional<std::string> ComposeServerTitle(std::string_view address,
                                              std::string_view storedTitle) {
  const std::optional<std::string> identifier = FindServerIdentifier(address);
  if (!identifier) return std::nullopt;
  // storedTitle is appended as given; only the suffix's fixed text is converted to the system code
  // page.
  return std::string(storedTitle) + ServerSuffix(*identifier);
}

std::string TitleText(std::string_view text) {
  return std::string(codepage::CutAtCharacter(text, kTitleTextLimit));
}

std::string StoredTitle(std::string_view text) {
  return std::string(codepage::CutAtCharacter(text, kStoredTitleLimit));
}

std::string TitleWithServerName(std::string_view title, std::string_view serverName) {
  std::string text(title);
  // The text is joined in full and cut once, so a long title loses the end of the server name.
  text += serverName;
  return TitleText(text);
}

std::string PageCommandTitle(std::string_view storedTitle, std::string_view parameter) {
  std::string text(storedTitle);
  text += '-';
  text += parameter;
  return TitleText(text);
}

}  // namespace game
