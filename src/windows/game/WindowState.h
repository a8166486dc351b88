#pragma once
// The game window's state as its handlers move it: filling the work area or in the normal state,
// full screen over either, the page's own full screen, and the rectangles each state returns to.
// The window sets its geometry from it; this part never touches a widget.
#include <QRect>

// The part of a window placement the window states use: the rectangle of the normal position.
struct GameWindowPlacement {
  QRect normalRect;
};

class CWindowState {
 public:
  bool IsFullScreen() const { return fullScreen; }
  bool IsMaximized() const { return maximized; }
  // The window has had a normal rectangle (placed normally once, or given one).
  bool HasNormalRect() const { return hasNormalRect; }
  // The normal state's rectangle.
  const QRect& NormalRect() const { return normalPlacement.normalRect; }
  // Where full screen puts the window, in screen coordinates.
  const QRect& FullScreenRect() const { return fullScreenRect; }
  // The window's rectangle when it entered full screen, where leaving it starts from.
  const QRect& RectBeforeFullScreen() const { return fullScreenPlacement.normalRect; }
  // The page is in its own full screen.
  bool IsPageFullScreen() const { return pageFullScreen; }

  // Filling the work area; `current` becomes the normal rectangle when the window was placed
  // normally.
  void Fill(const QRect& current);
  // The normal state; its rectangle stays what it was.
  void Restore() { maximized = false; }
  void SetNormalRect(const QRect& rect);
  // Full screen at `screenRect`, entered from a window at `current` (also the normal rectangle
  // when the window was in the normal state).
  void EnterFullScreen(const QRect& current, const QRect& screenRect);
  void LeaveFullScreen() { fullScreen = false; }

  // The page asks for its own full screen; true when the window enters full screen for it.
  bool PageEntersFullScreen();
  // The page leaves its own full screen; true when the window entered full screen for it and
  // should leave it now.
  bool PageLeavesFullScreen();
  // The page's full screen ends without the page asking (the window left full screen, or the
  // page is gone); true when the page was in it.
  bool EndPageFullScreen();

 private:
  bool fullScreen = false;
  bool maximized = false;
  QRect fullScreenRect;
  GameWindowPlacement fullScreenPlacement;
  GameWindowPlacement normalPlacement;  // its normalRect is the normal state's rectangle
  bool hasNormalRect = false;
  bool pageFullScreen = false;         // the page is in its own full screen
  bool pageEnteredFullScreen = false;  // ... and the window entered full screen for it
};
