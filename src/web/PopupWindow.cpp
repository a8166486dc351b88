/*
 * Makes the windows that pages open. Each CPopupWindow builds a web view with its own controller
 * and no window.external, sizes itself to at most 1024x768 centred on the primary screen, and
 * shows itself at once. A file-level counter tracks how many are alive, rising in the constructor
 * and falling in the destructor. The factory handed to the application creates a window and
 * returns its controller as the page to load.
 */
#include "web/PopupWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "web/BridgeChannel.h"
#include "web/PopupWindowFactory.h"
#include "web/WebProfile.h"
#include "web/WebUIController.h"

namespace {

// Changed only by constructor and destructor; WA_DeleteOnClose makes closing a window lower it.
int openCount = 0;

class PopupWindowFactory final : public IPopupWindowFactory {
 public:
  // The caller gets the new window's page to load into, never the window itself.
  QWebEnginePage* OpenPopupWindow() override { return (new CPopupWindow())->controller(); }
  int OpenPopupCount() const override { return CPopupWindow::OpenCount(); }
};

}  // namespace

CPopupWindow::CPopupWindow() {
  ++openCount;
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("popupWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  webView = new QWebEngineView(this);
  uiController = new CWebUIController(webView);
  uiController->Bridge().SetExternal(nullptr);
  uiController->Connect();
  webView->setPage(uiController);
  layout->addWidget(webView);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024x768 area at the origin is used.
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // On a 1366x728 work area the window becomes 1024x728.
  resize(qMin(1024, work.width()), qMin(768, work.height()));
  move(work.center() - rect().center());

  connect(uiController, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
  connect(uiController, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
  // window.open's size and place, kept on the screen.
  connect(uiController, &QWebEnginePage::geometryChangeRequested, this,
          [this, work](const QRect& wanted) {
            QRect area = wanted;
            area.setWidth(qBound(200, area.width(), work.width()));
            area.setHeight(qBound(150, area.height(), work.height()));
            if (!work.contains(area)) area.moveCenter(work.center());
            setGeometry(area);
          });
  show();
}

CPopupWindow::~CPopupWindow() {
  --openCount;
  qCDebug(lcWeb) << "popup window closed," << openCount << "left";
}

int CPopupWindow::OpenCount() { return openCount; }

IPopupWindowFactory& CPopupWindow::Factory() {
  static PopupWindowFactory factory;
  return factory;
}
