/*
 * Checks the launcher artwork, the button images of each link and the game window's style and logo
 * images against the settings that place them. Each image goes through LoadImage, which reports a
 * missing, unreadable, oversized or undecodable member and records the size it decoded to.
 * CheckArtwork then tests each link: a type-4 link's page rectangle must lie inside the decoded
 * artwork, and a button's rectangle, sized by its normal image, must too. CheckPictures, called
 * last with the decoded style image, tests frame pieces and game buttons. A picture used by one of
 * them is reported as an error when it lies outside the style image, and an unused one only as a
 * warning.
 */
#include <array>
#include <set>

#include "core/check/CheckReport.h"
#include "core/check/Checker.h"
#include "core/game/GameButtonRules.h"
#include "core/launcher/LauncherRules.h"
#include "core/skin/SkinRules.h"

namespace packagecheck {

namespace {

const char kLauncherArtwork[] = "config/main1.png";
const char kStyleImage[] = "config/style.png";
const char kLogoImage[] = "config/logo.png";

// The rectangle must also be non-empty. A zero or negative width or height fails even when the
// corners are within bounds.
bool Inside(const skin::Rect& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
         r.top < r.bottom;
}

std::string RectText(const skin::Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

}  // namespace

// Decodes an image member as a window would; `Image::decoded` false when it cannot be used.
Image Checker::LoadImage(CLauncherConfig& config, const std::string& member,
                         const std::string& user, const std::string& missingEffect) {
  Image image;
  image.member = member;
  const Member* m = FindMember(member);
  // A missing member returns before anything is added to report.images. Only members that exist
  // are listed there.
  if (!m) {
    Add(Severity::Error, member,
        "missing (" + user + "): " + missingEffect + MisplacedNote(member));
    return image;
  }
  std::vector<unsigned char> bytes;
  // A member that exists but cannot be read is still listed, with `decoded` false.
  if (!config.ReadMember(member.c_str(), bytes)) {
    Add(Severity::Error, member, "cannot be read (" + user + "): " + missingEffect);
    report.images.push_back(image);
    return image;
  }
  // Without a decoder, every image comes back with ok false and is reported as not decodable.
  const DecodedImage decoded = decode ? decode(bytes) : DecodedImage{};
  image.decoded = decoded.ok;
  image.width = decoded.width;
  image.height = decoded.height;
  if (decoded.tooLarge)
    Add(Severity::Error, member,
        "is " + Size(decoded.width, decoded.height) + ", beyond what the program accepts (" +
            std::to_string(bounds::kMaxImageSide) + " px a side, " +
            std::to_string(bounds::kMaxImagePixels) + " pixels) (" + user + "): " + missingEffect);
  else if (!decoded.ok)
    Add(Severity::Error, member, "is not a decodable image (" + user + ")");
  report.images.push_back(image);
  return image;
}

void Checker::CheckArtwork(CLauncherConfig& config) {
  const Image artwork =
      LoadImage(config, kLauncherArtwork, "the launcher's artwork",
                "the program stops with the message \"读取图片失败\" (caption \"启动失败！\")");
  // The page-address checks and the "no type 4 link" check apply only when firstUrl is at most two
  // bytes long.
  const bool launcherRuns = config.GetSettings().firstUrl.size() <= 2;
  const std::vector<LinkItem>& links = config.GetLinks();
  int browsers = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const LinkItem& link = links[i];
    const int number = static_cast<int>(i) + 1;
    const std::string section = "link" + std::to_string(number);
    const launcher::LinkControl control = launcher::ControlForLinkType(link.type);
    if (control == launcher::LinkControl::Browser) {
      ++browsers;
      // The page rectangle uses the link's own width and height. The button rectangle further down
      // takes its size from the normal image.
      const skin::Rect r{link.x, link.y, link.x + link.width, link.y + link.height};
      if (artwork.decoded && !Inside(r, artwork.width, artwork.height))
        Add(Severity::Error, "[" + section + "]",
            "the page's rectangle " + RectText(r) + " is not inside the launcher artwork (" +
                Size(artwork.width, artwork.height) + ")");
      if (launcherRuns && !skin::IsOpenableLink(link.url.str()))
        Add(Severity::Error, Where(section, "url"),
            Quote(link.url.str()) +
                " is not an http:// or https:// address: the launcher's "
                "page cannot open it");
      continue;
    }
    if (control != launcher::LinkControl::Button) {
      Add(Severity::Warning, Where(section, "type"),
          std::to_string(link.type) + " makes nothing (1 to 3 are buttons, 4 the page)");
      continue;
    }
    const std::string user = "button of [" + section + "]";
    Image normal;
    // All three state images are loaded so that each missing one is reported. Only the 'n' image's
    // size is used for the rectangle.
    for (char suffix : {'n', 'd', 'o'}) {
      const Image image =
          LoadImage(config, launcher::ButtonImageMember(number, suffix), user,
                    "the player sees \"读取图片失败\" and the launcher makes no further links");
      if (suffix == 'n') normal = image;
    }
    if (normal.decoded && artwork.decoded) {
      // For example, a link at x=10, y=20 with a 100×30 normal image gives (10,20)-(110,50).
      // Against an artwork 100 px wide, right=110 exceeds the width, so an error follows.
      const skin::Rect r{link.x, link.y, link.x + normal.width, link.y + normal.height};
      if (!Inside(r, artwork.width, artwork.height))
        Add(Severity::Error, "[" + section + "]",
            "the button's rectangle " + RectText(r) + " is not inside the launcher artwork (" +
                Size(artwork.width, artwork.height) + ")");
    }
    if (link.type == launcher::kLinkOpen) RefusedLink(section, link.url.str());
  }
  // browsers counts the links that yield the Browser control, whether or not their rectangle or
  // URL passed.
  if (launcherRuns && browsers == 0)
    Add(Severity::Error, Where("global", "linkCount"),
        "no link has type 4: the launcher shows no login page");

  const Image style =
      LoadImage(config, kStyleImage, "the game window's frame and buttons",
                "the player sees \"读取图片失败\" and the game window's set-up stops");
  LoadImage(config, kLogoImage, "the game window's logo",
            "the player sees \"读取图片失败\" and the game window's set-up stops");
  CheckPictures(config, style);
}

void Checker::CheckPictures(CLauncherConfig& config, const Image& style) {
  const std::vector<GamePicItem>& pictures = config.GetPictures();
  std::set<int> used;
  const std::vector<int>& edges = config.GetEdgeImages();
  // Edge image values are picture numbers counted from 1. A valid one is added to `used`, so an
  // out-of-bounds area of that picture becomes an error later instead of a warning.
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const int picture = edges[k];
    if (picture >= 1 && static_cast<std::size_t>(picture) <= pictures.size()) {
      used.insert(picture);
      continue;
    }
    Add(Severity::Warning, Where("global", "edgeImage" + std::to_string(k + 1)),
        std::to_string(picture) + " names no picture (picCount=" + std::to_string(pictures.size()) +
            "): frame piece " + std::to_string(k + 1) + " stays empty");
  }
  const std::vector<GameButtonItem>& buttons = config.GetGameButtons();
  for (std::size_t b = 0; b < buttons.size(); ++b) {
    const GameButtonItem& button = buttons[b];
    const std::string section = "gamebutton" + std::to_string(b + 1);
    const GamePicItem* picture = game::ButtonPicture(button, pictures);
    // When no picture is found for the button, its number is not added to `used`.
    if (!picture) {
      Add(Severity::Warning, Where(section, "image"),
          std::to_string(button.image) + " names no picture (picCount=" +
              std::to_string(pictures.size()) + "): no button is made");
      continue;
    }
    used.insert(button.image);
    if (style.decoded) {
      const std::array<skin::Rect, 3> sources = game::ButtonImageSources(*picture);
      const skin::Rect& last = sources[2];
      // The stacked-images error is given only when the first image fits and the last does not. A
      // picture whose first image already lies outside is reported by the per-picture loop below
      // instead.
      if (Inside(sources[0], style.width, style.height) && !Inside(last, style.width, style.height))
        Add(Severity::Error, "[gamePic" + std::to_string(button.image) + "]",
            "the picture of [" + section + "] needs three images of " +
                std::to_string(picture->height) + " px one under the other (interval " +
                std::to_string(picture->interval) + "), down to y=" + std::to_string(last.bottom) +
                ", but " + kStyleImage + " is " + std::to_string(style.height) + " px high");
    }
    if (game::ButtonHasLink(button.type) && !button.url.empty())
      RefusedLink(section, button.url.str());
  }
  // With no decoded style image there are no bounds to compare against, so the area checks are
  // skipped entirely.
  if (!style.decoded) return;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const GamePicItem& p = pictures[i];
    const skin::Rect r{p.x, p.y, p.x + p.width, p.y + p.height};
    if (Inside(r, style.width, style.height)) continue;
    // Picture i is number i+1, matching the numbers edge images and buttons put in `used`.
    const bool isUsed = used.count(static_cast<int>(i) + 1) > 0;
    Add(isUsed ? Severity::Error : Severity::Warning, "[gamePic" + std::to_string(i + 1) + "]",
        "the area " + RectText(r) + " is not inside " + kStyleImage + " (" +
            Size(style.width, style.height) + ")" +
            (isUsed ? "" : "; no frame piece or button uses it"));
  }
}

}  // namespace packagecheck
