#pragma once
// Where pages' new windows come from (window.open, target="_blank", a form posting to a new
// window). The window layer provides the windows and installs its factory at start-up; without
// one, pages open no windows.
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
