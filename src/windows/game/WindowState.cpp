/*
 * Tracks the window's state flags and the rectangles each state returns to, without touching a
 * widget. The two page flags record whether the window entered full screen for the page, so
 * leaving only undoes what the page caused.
 */
#include "windows/game/WindowState.h"

void CWindowState::Fill(const QRect& current) {
  if (hasNormalRect && !maximized) normalPlacement.normalRect = current;
  maximized = true;
}

void CWindowState::SetNormalRect(const QRect& rect) {
  normalPlacement.normalRect = rect;
  hasNormalRect = true;
}

void CWindowState::EnterFullScreen(const QRect& current, const QRect& screenRect) {
  fullScreenPlacement.normalRect = current;
  if (!maximized) normalPlacement = fullScreenPlacement;
  fullScreenRect = screenRect;
  fullScreen = true;
}

bool CWindowState::PageEntersFullScreen() {
  // A repeated request leaves the first answer in place.
  if (!pageFullScreen) pageEnteredFullScreen = !fullScreen;
  pageFullScreen = true;
  return !fullScreen;
}

bool CWindowState::PageLeavesFullScreen() {
  if (!pageFullScreen) return false;
  pageFullScreen = false;
  const bool leave = pageEnteredFullScreen && fullScreen;
  pageEnteredFullScreen = false;
  return leave;
}

bool CWindowState::EndPageFullScreen() {
  const bool was = pageFullScreen;
  pageFullScreen = false;
  pageEnteredFullScreen = false;
  return was;
}
