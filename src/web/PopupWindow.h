#pragma once
// A window a page opened (window.open, target="_blank", a form posting to a new window): a plain
// window of the program on the shared profile, titled with its page's title, without
// window.external, closed by its page's window.close().
#include <QWidget>

class CWebUIController;
class IPopupWindowFactory;
class QWebEngineView;

class CPopupWindow : public QWidget {
  Q_OBJECT
 public:
  CPopupWindow();
  ~CPopupWindow() override;
  CWebUIController* controller() const { return uiController; }
  QWebEngineView* view() const { return webView; }
  // Popup windows alive in the program.
  static int OpenCount();
  // Makes these windows for pages' new windows; the application installs it
  // (InstallPopupWindowFactory).
  static IPopupWindowFactory& Factory();

 private:
  QWebEngineView* webView = nullptr;
  CWebUIController* uiController = nullptr;
};
