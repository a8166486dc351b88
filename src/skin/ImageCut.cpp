/*
 * Copies a rectangle of an image into a new image of exactly the rectangle's size. Any part lying
 * outside the source stays transparent. Both CutImage overloads widen to 64-bit before computing;
 * the Rect form treats right and bottom as exclusive edges.
 */
#include "skin/ImageCut.h"

#include <algorithm>
#include <cstring>

#include "core/config/LauncherConfig.h"

namespace skin {

namespace {

QImage Cut(const QImage& source, long long x, long long y, long long width, long long height) {
  // Empty sizes and sizes the settings rules refuse give a null image. ARGB32 sources stay
  // unpremultiplied, and every other format is cut as premultiplied ARGB32.
  if (width <= 0 || height <= 0 || !IsImageSizeAccepted(width, height)) return QImage();
  const QImage::Format format = source.format() == QImage::Format_ARGB32
                                    ? QImage::Format_ARGB32
                                    : QImage::Format_ARGB32_Premultiplied;
  QImage cut(static_cast<int>(width), static_cast<int>(height), format);
  if (cut.isNull()) return QImage();
  cut.fill(Qt::transparent);
  // The part of the area the image covers, in the image's coordinates (64-bit: settings may
  // hold any 32-bit numbers).
  const long long left = std::max(x, 0LL);
  const long long top = std::max(y, 0LL);
  const long long right = std::min(x + width, static_cast<long long>(source.width()));
  const long long bottom = std::min(y + height, static_cast<long long>(source.height()));
  // Example: a 100x50 source cut at x -10, y 40, size 30x20 covers left 0, top 40, right 20,
  // bottom 50. That 20x10 block lands at offset (10, 0) in the 30x20 cut. An area with no overlap
  // returns a fully transparent cut.
  if (left >= right || top >= bottom) return cut;
  const QImage covered = source
                             .copy(static_cast<int>(left), static_cast<int>(top),
                                   static_cast<int>(right - left), static_cast<int>(bottom - top))
                             .convertToFormat(format);
  // After conversion both images share one 32-bit format, so rows can be copied byte for byte.
  const int bytesPerPixel = 4;
  const std::size_t rowBytes = static_cast<std::size_t>(covered.width()) * bytesPerPixel;
  const int offsetX = static_cast<int>(left - x);
  const int offsetY = static_cast<int>(top - y);
  for (int row = 0; row < covered.height(); ++row)
    std::memcpy(cut.scanLine(offsetY + row) + static_cast<std::size_t>(offsetX) * bytesPerPixel,
                covered.constScanLine(row), rowBytes);
  return cut;
}

}  // namespace

QImage CutImage(const QImage& source, int x, int y, int width, int height) {
  return Cut(source, x, y, width, height);
}

QImage CutImage(const QImage& source, const Rect& area) {
  return Cut(source, area.left, area.top, static_cast<long long>(area.right) - area.left,
             static_cast<long long>(area.bottom) - area.top);
}

}  // namespace skin
