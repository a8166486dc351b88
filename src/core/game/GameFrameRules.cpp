/*
 * Computes the game window's painted frame from plain numbers. CutFramePieces turns the edgeImages
 * settings into source rectangles and a FrameSizes. Those sizes then drive everything else: paint
 * destinations and order, the hit test with its cursors and drag edges, the sizing clamp and the
 * browser rectangle. Nothing is shared between calls and each result depends only on its
 * arguments, so callers recompute when sizes, client size or window state change. Rectangles built
 * from a size go through RectOfSize, whose sums stay inside the int range.
 */
#include "core/game/GameFrameRules.h"

#include <algorithm>
#include <climits>

namespace game {

namespace {

// The clamp works in 64 bits, so any two ints add without wrapping. For example, left INT_MAX with
// width 10 gives right INT_MAX, not a negative number.
int Saturate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

Rect RectOfSize(int left, int top, int width, int height) {
  return Rect{left, top, Saturate(static_cast<long long>(left) + width),
              Saturate(static_cast<long long>(top) + height)};
}

// ---------------------------------------------------------------------------------------------
// Frame pieces

FrameCut CutFramePieces(const std::vector<int>& edgeImages,
                        const std::vector<GamePicItem>& pictures) {
  FrameCut cut;
  for (int i = 0; i < kPieceCount; ++i) {
    // A shorter edgeImages list leaves the remaining pieces absent and 0 x 0, as FrameCut's
    // defaults set them.
    if (static_cast<std::size_t>(i) >= edgeImages.size()) break;
    // The subtraction is done in long long so that INT_MIN cannot overflow. A setting of 1 names
    // pictures[0], while 0 or any negative gives k < 0 and the piece is skipped.
    const long long k = static_cast<long long>(edgeImages[i]) - 1;
    if (k < 0 || k >= static_cast<long long>(pictures.size())) continue;
    const GamePicItem& p = pictures[static_cast<std::size_t>(k)];
    cut.present[i] = true;
    cut.sources[i] = RectOfSize(p.x, p.y, p.width, p.height);
    cut.sizes.widths[i] = p.width;
    cut.sizes.heights[i] = p.height;
  }
  return cut;
}

// Middle edges span the client size minus their two corners. With cw 800, W1 10 and W3 12, piece 2
// runs from x 10 to 788. A client smaller than its corners gives right < left. Each side edge
// starts under its own corner, so piece 4 starts at H1 and piece 5 at H3.
std::array<Rect, kPieceCount> FramePieceDestinations(const FrameSizes& s, int cw, int ch) {
  return {{
      RectOfSize(0, 0, s.W(1), s.H(1)),
      RectOfSize(s.W(1), 0, cw - s.W(1) - s.W(3), s.H(2)),
      RectOfSize(cw - s.W(3), 0, s.W(3), s.H(3)),
      RectOfSize(0, s.H(1), s.W(4), ch - s.H(1) - s.H(6)),
      RectOfSize(cw - s.W(5), s.H(3), s.W(5), ch - s.H(3) - s.H(8)),
      RectOfSize(0, ch - s.H(6), s.W(6), s.H(6)),
      RectOfSize(s.W(6), ch - s.H(7), cw - s.W(6) - s.W(8), s.H(7)),
      RectOfSize(cw - s.W(8), ch - s.H(8), s.W(8), s.H(8)),
  }};
}

std::vector<PieceDraw> FramePaintPlan(const FrameSizes& sizes, int cw, int ch, bool maximized,
                                      bool fullScreen) {
  if (fullScreen) return {};
  // When maximized, only the top band is painted, across the whole client width. This matches
  // BrowserRectForState, which then starts at H2 with no side insets.
  if (maximized) return {PieceDraw{2, Rect{0, 0, cw, sizes.H(2)}}};
  const auto destinations = FramePieceDestinations(sizes, cw, ch);
  std::vector<PieceDraw> plan;
  // The list order is the painting order, so where pieces overlap a later entry paints over an
  // earlier one: the top corners and top edge first, then the sides, then the bottom corners and
  // bottom edge.
  for (int piece : {1, 3, 2, 4, 5, 6, 8, 7})
    plan.push_back(PieceDraw{piece, destinations[piece - 1]});
  return plan;
}

// ---------------------------------------------------------------------------------------------
// Hit test and cursors

int HitTest(Point p, const Rect& w, const FrameSizes& s, bool maximized, bool fullScreen) {
  // Both states return client everywhere, so the window can neither be sized nor dragged by its
  // caption.
  if (fullScreen || maximized) return kHitClient;
  const int x = p.x;
  const int y = p.y;
  // Corners are tested before edges, so a point inside both a corner and an edge band counts as
  // the corner. The bounds are inclusive. For a window at left 100 with W1 10, x 100..110 is
  // top-left when y is within H1 of the top.
  if (x <= w.left + s.W(1) && y <= w.top + s.H(1)) return kHitTopLeft;
  if (x >= w.right - s.W(3) && y <= w.top + s.H(3)) return kHitTopRight;
  if (x <= w.left + s.W(6) && y >= w.bottom - s.H(6)) return kHitBottomLeft;
  if (x >= w.right - s.W(8) && y >= w.bottom - s.H(8)) return kHitBottomRight;
  // The side bands run the full height between the corners. No test here yields kHitTop.
  if (x <= w.left + s.W(4)) return kHitLeft;
  if (x >= w.right - s.W(5)) return kHitRight;
  if (y >= w.bottom - s.H(7)) return kHitBottom;
  // Only points inside the top band count as caption. A point above w.top falls through to client.
  if (y >= w.top && y <= w.top + s.H(2)) return kHitCaption;
  return kHitClient;
}

CursorShape CursorForHit(int hitCode) {
  switch (hitCode) {
    // This also covers kHitTop, which HitTest does not produce.
    case kHitTop:
    case kHitBottom:
      return CursorShape::SizeVertical;
    case kHitLeft:
    case kHitRight:
      return CursorShape::SizeHorizontal;
    case kHitTopLeft:
    case kHitBottomRight:
      return CursorShape::SizeNwSe;
    case kHitTopRight:
    case kHitBottomLeft:
      return CursorShape::SizeNeSw;
    default:
      return CursorShape::Arrow;
  }
}

int ResizeEdgesForHit(int hitCode) {
  switch (hitCode) {
    case kHitLeft:
      return kEdgeLeft;
    case kHitRight:
      return kEdgeRight;
    case kHitTop:
      return kEdgeTop;
    case kHitBottom:
      return kEdgeBottom;
    case kHitTopLeft:
      return kEdgeTop | kEdgeLeft;
    case kHitTopRight:
      return kEdgeTop | kEdgeRight;
    case kHitBottomLeft:
      return kEdgeBottom | kEdgeLeft;
    case kHitBottomRight:
      return kEdgeBottom | kEdgeRight;
    default:
      return 0;
  }
}

bool IsMoveHit(int hitCode) { return hitCode == kHitCaption; }

// ---------------------------------------------------------------------------------------------
// Sizing and layout

Rect ClampSizingRect(const Rect& proposed, int minWidth, int minHeight) {
  Rect r = proposed;
  // Only the right and bottom edges move to reach the minimum, even when the left or top edge was
  // dragged. For example, left 0, right 50 with a minimum width of 200 becomes right 200.
  if (r.width() < minWidth) r.right = r.left + minWidth;
  if (r.height() < minHeight) r.bottom = r.top + minHeight;
  return r;
}

Rect DraggedSizingRect(const Rect& start, int hitCode, int dx, int dy, int minWidth,
                       int minHeight) {
  // Move and client codes give no edges, so the start rectangle comes back changed only by the
  // clamp.
  const int edges = ResizeEdgesForHit(hitCode);
  Rect r = start;
  // Dragging the left edge by dx 30 from left 100, right 500 gives left 130. If that breaks the
  // minimum, the clamp then pushes right outward rather than moving left back.
  if (edges & kEdgeLeft) r.left += dx;
  if (edges & kEdgeRight) r.right += dx;
  if (edges & kEdgeTop) r.top += dy;
  if (edges & kEdgeBottom) r.bottom += dy;
  return ClampSizingRect(r, minWidth, minHeight);
}

Rect BrowserRectForState(int ww, int wh, const FrameSizes& s, bool maximized) {
  // The maximized browser takes the full width from y H2 down to the bottom.
  if (maximized) return RectOfSize(0, s.H(2), ww, wh - s.H(2));
  // The normal browser is inset by W4 and W5 at the sides and by H7 at the bottom, which matches
  // where FramePieceDestinations puts pieces 4, 5 and 7.
  return RectOfSize(s.W(4), s.H(2), ww - s.W(4) - s.W(5), wh - s.H(2) - s.H(7));
}

}  // namespace game
