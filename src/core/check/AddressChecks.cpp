/*
 * Checker methods that judge the package's addresses and some global settings without opening any
 * page, adding one finding per problem with its section and key. Errors mark addresses the program
 * would refuse or that could never match a page; warnings mark values it reads in a fallback way.
 * CheckAddresses reads everything through the config's settings, and RefusedLink is called once
 * for each link button's address.
 */
#include "core/check/CheckReport.h"
#include "core/check/Checker.h"
#include "core/net/AdapterReport.h"
#include "core/skin/SkinRules.h"
#include "core/web/DrawingPath.h"

namespace packagecheck {

// A link button's address as the button hands it on.
void Checker::RefusedLink(const std::string& section, const std::string& url) {
  // An empty target from the button's own rules means the button refuses the link; only then is an
  // error added.
  if (!skin::PackageLinkTarget(skin::LinkFromSetting(url)).empty()) return;
  Add(Severity::Error, Where(section, "url"),
      Quote(url) +
          " is refused by the button: it opens http://, https:// and mailto: "
          "addresses, www. addresses and a program's own scheme://... links, never "
          "files, paths or script");
}

void Checker::CheckAddresses(CLauncherConfig& config) {
  const LauncherSettings& s = config.GetSettings();
  const std::string firstUrl = s.firstUrl.str();
  // A firstUrl of one or two characters gets only a warning; three or more must be an openable
  // http or https address.
  if (!firstUrl.empty() && firstUrl.size() <= 2)
    Add(Severity::Warning, Where("global", "firstUrl"),
        Quote(firstUrl) + " is shorter than 3 characters: ignored, the launcher runs");
  if (firstUrl.size() > 2 && !skin::IsOpenableLink(firstUrl))
    Add(Severity::Error, Where("global", "firstUrl"),
        Quote(firstUrl) + " is not an http:// or https:// address");
  // With no usable firstUrl, an empty gameheader matches the very first navigation, so this case
  // is an error.
  if (firstUrl.size() <= 2 && config.GetGameHeader().empty())
    Add(Severity::Error, Where("global", "gameheader"),
        "is empty, so it matches the first navigation: the launcher closes at once and hands "
        "the login page on as the game address");
  // A marker written as a whole address must carry a scheme the pages can have.
  const std::pair<const char*, std::string> markers[] = {
      {"gameheader", config.GetGameHeader().str()}, {"maxheader", s.maxheader.str()}};
  for (const auto& [key, marker] : markers) {
    const std::size_t scheme = marker.find("://");
    if (scheme == std::string::npos) continue;
    const std::string name = net::AsciiLower(marker.substr(0, scheme));
    if (name != "http" && name != "https")
      Add(Severity::Error, Where("global", key),
          Quote(marker) +
              " names a scheme other than http:// or https://: no page address "
              "ever contains it");
  }
  if (s.maxCopies < 0)
    Add(Severity::Warning, Where("global", "maxCopies"),
        std::to_string(s.maxCopies) + " sets no limit, as 0 does");
  if (s.webGl != 0 && s.webGl != 1)
    Add(Severity::Warning, Where("global", "webGl"),
        std::to_string(s.webGl) + " turns WebGL on, as 1 does");
  if (!drawing::IsPathName(s.drawing.view()))
    Add(Severity::Warning, Where("global", "drawing"),
        Quote(s.drawing.str()) +
            " names no way of drawing (software, opengl): the machine's "
            "OpenGL decides");
  if (s.maxheader.empty())
    Add(Severity::Warning, Where("global", "maxheader"),
        "is empty: every completed page counts as the game page");
  // An empty urlplatform only turns the name lookup off, so it is a warning; a set but unopenable
  // one is an error.
  if (s.urlplatform.empty()) {
    Add(Severity::Warning, Where("global", "urlplatform"),
        "is empty: the player's and the server's names are not looked up");
  } else if (!skin::IsOpenableLink(s.urlplatform.str())) {
    Add(Severity::Error, Where("global", "urlplatform"),
        Quote(s.urlplatform.str()) + " is not an http:// or https:// address");
  }
  if (!s.macCountApiUrl.empty()) {
    std::string address;
    // The template is expanded with a sample adapter address, so its form is checked first and the
    // expanded result can then be tested as a link.
    if (!adapterreport::ExpandReportAddress(s.macCountApiUrl.str(), "00:00:00:00:00:00", address))
      Add(Severity::Error, Where("global", "macCountApiUrl"),
          Quote(s.macCountApiUrl.str()) +
              " is refused: it may hold one %s (the adapter address) and %% only, and must stay "
              "within 255 characters");
    else if (!skin::IsOpenableLink(address))
      Add(Severity::Error, Where("global", "macCountApiUrl"),
          Quote(s.macCountApiUrl.str()) + " is not an http:// or https:// address");
  }
}

}  // namespace packagecheck
