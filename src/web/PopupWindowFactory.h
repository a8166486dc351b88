#pragma once
// Where pages' new windows come from (window.open, target="_blank", a form posting to a new
// window). CPopupWindow (PopupWindow.h) provides the windows and the application installs its
// factory at start-up, so a page's controller never includes the window that holds one; without
// a factory, pages open no windows.
class QWebEnginePage;

class IPopupWindowFactory {
 public:
  virtual ~IPopupWindowFactory() = default;
  // Opens a window for a page's new window and returns the page to load into it; null refuses.
  virtual QWebEnginePage* OpenPopupWindow() = 0;
  // Windows opened by pages and still open, program-wide.
  virtual int OpenPopupCount() const = 0;
};

// Not owned; it must outlive every page. Null removes it.
void InstallPopupWindowFactory(IPopupWindowFactory* factory);
// The installed factory; null when none is.
IPopupWindowFactory* InstalledPopupWindowFactory();
