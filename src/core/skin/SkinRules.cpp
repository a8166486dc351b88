/*
 * Stateless geometry and settings rules for the skinned windows. It clamps, clips and centres
 * half-open Rect values, checks links with the net address helpers, and turns button records into
 * modes, control ids and the three image areas of the style picture.
 */
#include "core/skin/SkinRules.h"

#include <algorithm>
#include <array>
#include <climits>

#include "core/net/WebAddress.h"

namespace skin {

Rect ClampToWorkArea(const Rect& proposed, const Rect& workArea) {
  Rect result = proposed;
  const int width = proposed.width();
  const int height = proposed.height();
  // The left edge is tested first and the size is kept. Example: work area 0..1000 and proposed
  // -50..1150 (width 1200) gives 0..1200, so an oversized window stays against the left edge.
  if (proposed.left <= workArea.left) {
    result.left = workArea.left;
    result.right = workArea.left + width;
  } else if (proposed.right >= workArea.right) {
    result.right = workArea.right;
    result.left = workArea.right - width;
  }
  if (proposed.top <= workArea.top) {
    result.top = workArea.top;
    result.bottom = workArea.top + height;
  } else if (proposed.bottom >= workArea.bottom) {
    result.bottom = workArea.bottom;
    result.top = workArea.bottom - height;
  }
  return result;
}

Rect ClipToImage(const Rect& area, int imageWidth, int imageHeight) {
  const Rect clipped{std::max(area.left, 0), std::max(area.top, 0),
                     std::min(area.right, std::max(imageWidth, 0)),
                     std::min(area.bottom, std::max(imageHeight, 0))};
  // Example: area (-10,-10,50,50) in a 40x30 image gives (0,0,40,30). An area wholly outside ends
  // with left >= right or top >= bottom and returns all zeros.
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return Rect{};
  return clipped;
}

Point CentreInWorkArea(int width, int height, const Rect& workArea) {
  // Integer division truncates. A window larger than the area gets a corner before its edge: width
  // 1100 in 0..1000 gives x = -50.
  return Point{workArea.left + (workArea.width() - width) / 2,
               workArea.top + (workArea.height() - height) / 2};
}

std::string LinkFromSetting(const std::string& text) {
  std::string link = text;
  std::replace(link.begin(), link.end(), ';', '&');
  return link;
}

bool IsOpenableLink(const std::string& address) { return net::IsWebAddress(address); }

bool IsOperatorLink(const std::string& address) {
  if (IsOpenableLink(address)) return true;
  const bool blanks = std::any_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
  if (blanks) return false;
  const std::string scheme = net::SchemeOf(address);
  if (scheme == "http" || scheme == "https") return false;
  // "mailto:" alone is 7 characters, so at least one more is required.
  if (scheme == "mailto") return address.size() > 7;
  // Local files, shares and script never; a one-letter scheme is a drive path ("C:\...").
  static const std::array<const char*, 12> kRefused = {
      "file",       "javascript",  "vbscript", "data", "about", "blob",
      "filesystem", "view-source", "smb",      "nfs",  "ftp",   "jar"};
  // Refuses an empty scheme and a one-letter scheme.
  if (scheme.size() < 2) return false;
  if (std::find(kRefused.begin(), kRefused.end(), scheme) != kRefused.end()) return false;
  const std::size_t colon = address.find(':');
  return address.compare(colon + 1, 2, "//") == 0 && address.size() > colon + 3;
}

std::string PackageLinkTarget(const std::string& address) {
  // A web address written without a scheme.
  const bool bare = address.size() > 4 && net::AsciiLower(address.substr(0, 4)) == "www.";
  std::string target = bare ? "http://" + address : address;
  if (!IsOperatorLink(target)) target.clear();
  return target;
}

ButtonMode ButtonModeFromStyle(unsigned style) {
  const unsigned s = style & 0xFFFFu;
  // Toggle is tested before Radio, so a style with both bit patterns is a toggle. Example: 0x0B
  // gives Toggle and 0x09 gives Radio.
  if ((s & 3u) == 3u) return ButtonMode::Toggle;
  if ((s & 9u) == 9u) return ButtonMode::Radio;
  return ButtonMode::Push;
}

// Out-of-range values go to the nearest mode: -1 gives Unscaled and 7 gives Tiled.
DrawMode ClampDrawMode(int mode) { return static_cast<DrawMode>(std::clamp(mode, 0, 2)); }

int ClampFocusMargin(int margin) { return std::max(margin, 0); }

int ButtonIdForType(int type) { return kButtonIdBase + type; }

const GamePicItem* ButtonPicture(const GameButtonItem& record,
                                 const std::vector<GamePicItem>& pictures) {
  // Widened before subtracting, so image 0 or below becomes negative and names no picture; image 1
  // picks pictures[0].
  const long long k = static_cast<long long>(record.image) - 1;
  if (k < 0 || k >= static_cast<long long>(pictures.size())) return nullptr;
  return &pictures[static_cast<std::size_t>(k)];
}

std::array<Rect, 3> ButtonImageSources(const GamePicItem& p) {
  // Settings may hold any 32-bit numbers: sums saturate instead of overflowing.
  auto saturate = [](long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
  };
  std::array<Rect, 3> sources;
  for (int k = 0; k < 3; ++k) {
    // The k-th image lies k*(height+interval) below y. Example: y=10, height=20, interval=2 gives
    // tops 10, 32 and 54.
    const int top = saturate(p.y + k * (static_cast<long long>(p.height) + p.interval));
    sources[static_cast<std::size_t>(k)] =
        Rect{p.x, top, saturate(static_cast<long long>(p.x) + p.width),
             saturate(static_cast<long long>(top) + p.height)};
  }
  return sources;
}

}  // namespace skin
