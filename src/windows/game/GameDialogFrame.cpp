// The game window's frame as the window uses it: the layout of the page and buttons inside the
// painted frame (CFrameSkin), the frame's cursors, and moving and sizing by it.
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include "core/config/LauncherConfig.h"
#include "core/game/GameFrameRules.h"
#include "skin/QtConvert.h"
#include "web/WebBrowserEx.h"
#include "windows/game/GameDialog.h"

using skin::ToQRect;
using skin::ToRect;

namespace {

// Arrow and any shape without its own case give the arrow cursor.
Qt::CursorShape ToQtCursor(game::CursorShape shape) {
  switch (shape) {
    case game::CursorShape::SizeVertical:
      return Qt::SizeVerCursor;
    case game::CursorShape::SizeHorizontal:
      return Qt::SizeHorCursor;
    case game::CursorShape::SizeNwSe:
      return Qt::SizeFDiagCursor;
    case game::CursorShape::SizeNeSw:
      return Qt::SizeBDiagCursor;
    case game::CursorShape::Arrow:
      break;
  }
  return Qt::ArrowCursor;
}

// Converts the rule's edge bit mask into Qt edges. A mask of 0 gives no edges.
Qt::Edges ToQtEdges(int edges) {
  Qt::Edges result;
  if (edges & game::kEdgeLeft) result |= Qt::LeftEdge;
  if (edges & game::kEdgeTop) result |= Qt::TopEdge;
  if (edges & game::kEdgeRight) result |= Qt::RightEdge;
  if (edges & game::kEdgeBottom) result |= Qt::BottomEdge;
  return result;
}

}  // namespace

// Buttons, then the page, then a repaint for the frame and title band, all from the current size.
void CGameDialog::LayoutChildren() {
  PlaceButtons();
  if (browser != nullptr) browser->setGeometry(BrowserRectNow());
  update();
}

QRect CGameDialog::BrowserRectNow() const {
  // In full screen the page fills the whole full-screen rectangle from the window's origin, with
  // no frame.
  if (states.IsFullScreen()) return QRect(QPoint(0, 0), states.FullScreenRect().size());
  return ToQRect(
      game::BrowserRectForState(width(), height(), frameSkin.Sizes(), states.IsMaximized()));
}

void CGameDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Resizes before the window is set up lay nothing out.
  if (!layoutReady) return;
  // In full screen the page's geometry was set when full screen began, so only a repaint is
  // needed.
  if (!states.IsFullScreen()) LayoutChildren();
  if (browser != nullptr) browser->update();
}

void CGameDialog::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  OnPaint(painter);
}

void CGameDialog::OnPaint(QPainter& painter) {
  // Black covers the whole window first; in full screen it is all that is drawn around the page.
  painter.fillRect(rect(), Qt::black);
  if (states.IsFullScreen()) return;
  frameSkin.Paint(painter, width(), height(), states.IsMaximized(), states.IsFullScreen());
  titleBand.Paint(painter);
}

int CGameDialog::OnNcHitTest(const QPoint& globalPos) const {
  return frameSkin.HitTest(globalPos, geometry(), states.IsMaximized(), states.IsFullScreen());
}

void CGameDialog::OnSetCursor(int hitCode) { setCursor(ToQtCursor(game::CursorForHit(hitCode))); }

// The left button starts a move or resize by the frame. The system's move or resize is used when
// the platform offers one; otherwise dragCode stays set and the mouse moves drive the drag by
// hand.
void CGameDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QDialog::mousePressEvent(event);
    return;
  }
  const QPoint global = event->globalPosition().toPoint();
  const int code = OnNcHitTest(global);
  const int edges = game::ResizeEdgesForHit(code);
  QWindow* window = windowHandle();
  // Cleared on every press, so a drag from an earlier press cannot carry over.
  dragCode = 0;
  if (game::IsMoveHit(code)) {
    if (!window || !window->startSystemMove()) dragCode = code;
  } else if (edges != 0) {
    if (!window || !window->startSystemResize(ToQtEdges(edges))) dragCode = code;
  }
  if (dragCode != 0) {
    // No window manager to hand the drag to: the window follows the mouse itself.
    dragStart = global;
    dragStartGeometry = geometry();
  }
  QDialog::mousePressEvent(event);
}

void CGameDialog::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  // A manual drag uses offsets from the press position: a press at (100, 50) followed by a move to
  // (130, 45) moves or sizes the window by (30, -5).
  if (dragCode != 0 && (event->buttons() & Qt::LeftButton)) {
    const QPoint delta = global - dragStart;
    if (game::IsMoveHit(dragCode)) {
      move(dragStartGeometry.topLeft() + delta);
    } else {
      // Sizing never goes below minWidth and minHeight, which DraggedSizingRect receives.
      setGeometry(ToQRect(game::DraggedSizingRect(ToRect(dragStartGeometry), dragCode, delta.x(),
                                                  delta.y(), minWidth, minHeight)));
    }
  } else {
    // Without a manual drag, moving the mouse only updates the frame cursor.
    OnSetCursor(OnNcHitTest(global));
  }
  QDialog::mouseMoveEvent(event);
}

void CGameDialog::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing the left button ends any manual drag.
  if (event->button() == Qt::LeftButton) dragCode = 0;
  QDialog::mouseReleaseEvent(event);
}
