/*
 * Wraps the engine's view in a black-backed widget that turns the engine page's signals into the
 * control's own, and reports each finished top or trusted sub-frame document along with a handle
 * for script calls. Create builds the view and attaches a controller; AttachPage wires that
 * controller's signals, and it runs again whenever a dead renderer forces a new page. An event
 * filter on the view and on every descendant records input times and the first real paint.
 * PlayerActedRecently and FrameNavigationFacts read those input times, and ShownFace reads the
 * paint flag. Frame documents stay in a hash bounded by an oldest-first queue, and both are
 * emptied when the renderer dies.
 */
#include "web/WebBrowser.h"

#include <QChildEvent>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <algorithm>

#include "core/net/WebAddress.h"
#include "core/platform/CodePage.h"
#include "core/platform/MessageBox.h"
#include "skin/PixelRegion.h"
#include "skin/UrlOpener.h"
#include "web/WebPageDocument.h"
#include "web/WebProfile.h"
#include "web/WebUIController.h"

namespace {

// Converts system code page text to UTF-16 and wraps the 16-bit units directly, since QChar and
// char16_t are both 16 bits wide.
QString FromSystem(const std::string& text) {
  const std::u16string wide = codepage::SystemToUtf16(text);
  return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

// As long as a browser treats an action as the player's.
constexpr qint64 kActionMs = 5000;

// A bound on the frame documents kept for frames that went without saying so.
constexpr std::size_t kKeptFrameDocuments = 1024;

const char kRendererGaveUp[] =
    "网页在一分钟内多次意外终止，已停止重新加载。\n这是网页本身的问题，不是本程序的故障，请稍后再试"
    "。";

}  // namespace

CWebBrowser::CWebBrowser(QWidget* parent) : QWidget(parent) {
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
}

CWebBrowser::~CWebBrowser() = default;

bool CWebBrowser::Create(int controlId, const QRect& rect, QWidget* parent) {
  if (parent == nullptr || webView != nullptr) return false;
  id = controlId;
  setProperty("controlId", controlId);
  setObjectName(QStringLiteral("control%1").arg(controlId));
  setParent(parent);
  setGeometry(rect);

  // The view fills the control from its top-left corner, and resizeEvent keeps it that size
  // afterwards.
  webView = new QWebEngineView(this);
  webView->setGeometry(0, 0, rect.width(), rect.height());
  webView->setProperty("controlId", controlId);
  AttachPage(new CWebUIController(webView));
  // The engine's view gets the player's input in a child widget it makes later.
  webView->installEventFilter(this);
  // Only children that exist now are covered here; the ChildAdded case in eventFilter covers
  // widgets the engine creates later, and their own children too.
  for (QObject* child : webView->children()) child->installEventFilter(this);
  show();
  return true;
}

void CWebBrowser::AttachPage(CWebUIController* fresh) {
  uiController = fresh;
  // Nothing white shows before the first real document; real documents get the usual white.
  uiController->setBackgroundColor(Qt::black);
  webView->setPage(uiController);
  connect(uiController, &CWebUIController::NavigationRequested, this,
          [this](const QUrl& url, bool isMainFrame, bool* cancel) {
            // A sub-frame's web document is judged when the engine asks for it, with who asked.
            const bool web =
                url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
            // A sub-frame's web address is reported through FrameLoadRequested, which also says
            // who asked, so reporting it here as well would ask the host twice.
            if (!isMainFrame && web) return;
            PageNavigation facts;
            facts.topFrame = isMainFrame;
            facts.topUrl = uiController->url();
            facts.playerActed = PlayerActedRecently();
            // The host writes *cancel synchronously, which needs a direct connection, so the
            // lambda's `cancel` can still be read by the controller after this emit returns.
            emit BeforeNavigate2(url.toString(), cancel, facts);
          });
  connect(uiController, &CWebUIController::FrameLoadRequested, this,
          [this](const QUrl& url, const QUrl& initiator, bool* block) {
            emit BeforeNavigate2(url.toString(), block, FrameNavigationFacts(initiator));
          });
  connect(uiController, &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) {
            // A load that has only started is ignored, so DocumentComplete fires once per finished
            // top load, whether it succeeded or failed.
            if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
                info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
              return;
            }
            // The top document is made once per controller with an empty frame id, which makes
            // CWebPage run calls in the main world; the renderer-crash path deletes it so the next
            // load makes a fresh one.
            if (document == nullptr) document = new CWebPageDocument(uiController, QString(), this);
            const bool trusted = uiController->Frames().TrustsTopLoad(info.url());
            qCDebug(lcWeb) << "document complete" << info.url() << info.status()
                           << (trusted ? "trusted" : "not trusted");
            emit DocumentComplete(info.url().toString(), true, document, trusted);
          });
  connect(uiController, &CWebUIController::FrameDocumentComplete, this,
          &CWebBrowser::OnFrameDocumentComplete);
  connect(uiController, &CWebUIController::FrameDocumentGone, this,
          &CWebBrowser::OnFrameDocumentGone);
  connect(uiController, &CWebUIController::ExternalProgramRequested, this,
          &CWebBrowser::OnExternalProgramRequested);
  connect(uiController, &QWebEnginePage::urlChanged, this, &CWebBrowser::OnUrlChanged);
  connect(uiController, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            qCInfo(lcWeb) << "render process gone, status" << status << "exit code" << exitCode
                          << "control" << id;
            OnRenderProcessTerminated(static_cast<int>(status));
          });
  connect(uiController, &CWebUIController::PageFullScreenRequested, this,
          &CWebBrowser::PageFullScreenRequested);
}

// Untrusted frames are still reported, but with no document, so the host can never script them.
void CWebBrowser::OnFrameDocumentComplete(const QString& frameId, const QString& url,
                                          bool trusted) {
  // Only the page's trusted frames get script calls: no other frame's document is kept.
  if (!trusted) {
    emit DocumentComplete(url, false, nullptr, false);
    return;
  }
  // Taking a reference with operator[] inserts a null entry for a new id; the null check then
  // creates the document and queues its id once, so a frame that completes again reuses its
  // document.
  CWebPageDocument*& frame = frameDocuments[frameId];
  if (frame == nullptr) {
    frame = new CWebPageDocument(uiController, frameId, this);
    frameOrder.push_back(frameId);
  }
  // The pointer is copied out of the hash before the loop removes entries, because `frame` refers
  // into the hash's storage.
  CWebPageDocument* completed = frame;
  // With the bound at 1024, a 1025th distinct frame evicts the oldest id. The newest entry sits at
  // the back of the queue, so it is never the one removed.
  while (frameOrder.size() > kKeptFrameDocuments) {
    delete frameDocuments.take(frameOrder.front());
    frameOrder.pop_front();
  }
  emit DocumentComplete(url, false, completed, true);
}

void CWebBrowser::OnFrameDocumentGone(const QString& frameId) {
  CWebPageDocument* frame = frameDocuments.take(frameId);
  if (frame == nullptr) return;
  // The id is removed from the queue too, so a later eviction never takes an id that is already
  // gone.
  frameOrder.erase(std::remove(frameOrder.begin(), frameOrder.end(), frameId), frameOrder.end());
  delete frame;
}

void CWebBrowser::OnRenderProcessTerminated(int status) {
  // A normal termination is not counted as a crash and changes nothing.
  if (status == QWebEnginePage::NormalTerminationStatus) return;
  // Emitting RenderProcessGone can lead to this widget being deleted, and the guard is checked
  // before any member is touched again.
  QPointer<CWebBrowser> self(this);
  // When `again` is true the page is reloaded; when it is false the crash history forbids a reload
  // and the message box is shown instead.
  const bool again = crashes.Record(QDeadlineTimer::current().deadline());
  // Clearing the flag makes ShownFace report nothing until the reloaded document paints.
  pageDrawn = false;
  // The renderer took every frame's document with it.
  qDeleteAll(frameDocuments);
  frameDocuments.clear();
  frameOrder.clear();
  emit RenderProcessGone();
  if (self.isNull()) return;
  // Neither a load nor a message box may start inside the engine's notification.
  QTimer::singleShot(0, this, [this, again] {
    if (uiController == nullptr) return;
    if (again) {
      // If the page died before committing any address, the address it was asked to load is used
      // instead.
      const QUrl address =
          uiController->url().isEmpty() ? uiController->requestedUrl() : uiController->url();
      // The page comes back as the document it was: trusted only when that one was.
      const bool trusted = uiController->Frames().TrustsTopLoad(address);
      qCInfo(lcWeb) << "loading the page again after its renderer died:" << address;
      // In a page of its own: the engine starts the dead renderer again for the old page, and the
      // frames of a first document there can start without the page's scripts (no
      // window.external, no relay) while its top document has them.
      CWebUIController* old = uiController;
      // The new controller is attached, and takes over from the old one, before the old one is
      // deleted, so the view always has a page. The top document belonged to the old controller,
      // so it is dropped and is rebuilt by the next loadingChanged.
      AttachPage(new CWebUIController(webView));
      uiController->TakeOver(*old);
      delete old;
      delete document;
      document = nullptr;
      // The load is registered as the program's own, with the earlier trust, before it starts, so
      // that the check at loadingChanged agrees with it.
      uiController->Frames().ProgramLoad(address, trusted);
      uiController->load(address);
      return;
    }
    qCWarning(lcWeb) << "the page's renderer keeps dying; not loading it again, control" << id;
    QWidget* owner = window();
    platform::ShowMessageBox(owner->windowTitle().toStdString(), kRendererGaveUp,
                             platform::MessageBoxButtons::Ok, owner);
  });
}

void CWebBrowser::OnUrlChanged(const QUrl& url) {
  // Empty and about: pages keep the black background, and any other scheme gets white.
  const bool blank = url.isEmpty() || url.scheme() == QLatin1String("about");
  uiController->setBackgroundColor(blank ? QColor(Qt::black) : QColor(Qt::white));
}

bool CWebBrowser::IsAudioMuted() const {
  return webView != nullptr && webView->page()->isAudioMuted();
}

void CWebBrowser::SetAudioMuted(bool muted) {
  if (webView != nullptr) webView->page()->setAudioMuted(muted);
}

void CWebBrowser::ExitPageFullScreen() {
  if (webView != nullptr) webView->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}

void CWebBrowser::Navigate(const std::string& address) {
  if (uiController == nullptr) return;
  // A text with no scheme, such as a bare host name, is reinterpreted as user input to get a full
  // web address, and that address is registered as the program's load before it starts.
  const QString text = FromSystem(address);
  QUrl url(text, QUrl::TolerantMode);
  if (url.scheme().isEmpty()) url = QUrl::fromUserInput(text);
  qCDebug(lcWeb) << "navigate" << url << "control" << id;
  uiController->Frames().ProgramLoad(url);
  uiController->load(url);
}

CWebPageDocument* CWebBrowser::get_Document() { return document; }

// Negative sizes clamp to zero.
void CWebBrowser::put_Width(int width) { resize(qMax(0, width), height()); }

void CWebBrowser::put_Height(int height) { resize(width(), qMax(0, height)); }

void CWebBrowser::put_Silent(bool silent) {
  if (uiController != nullptr) uiController->Dialogs().SetSilent(silent);
}

void CWebBrowser::SetRedraw(bool on) {
  // Turning updates off also clears the drawn flag, so ShownFace waits for a fresh paint once the
  // view is shown again.
  if (!on) pageDrawn = false;
  setUpdatesEnabled(on);
  if (webView == nullptr) return;
  webView->setVisible(on);
  if (on) update();
}

bool CWebBrowser::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      // Every descendant added later gets the filter as well, which reaches the engine's render
      // widget.
      static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
      break;
    case QEvent::Paint:
      // The engine draws into a widget of its view: a document (not the blank start) is shown.
      if (watched != webView && webView != nullptr && webView->isVisible() &&
          uiController != nullptr && !uiController->url().isEmpty() &&
          uiController->url().scheme() != QLatin1String("about"))
        pageDrawn = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
      // Records the time of input that starts an action, which PlayerActedRecently and
      // FrameNavigationFacts then read.
      if (uiController != nullptr) uiController->OnViewInput();
      break;
    default:
      break;
  }
  // Nothing is consumed: every event goes on to its target.
  return QWidget::eventFilter(watched, event);
}

bool CWebBrowser::ShownFace(QImage* face) {
  if (!pageDrawn || webView == nullptr || !webView->isVisible()) return false;
  const QImage grabbed =
      webView->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A grab whose logical size differs from the widget's, such as one taken mid-resize, is
  // rejected.
  if (grabbed.isNull() || LogicalSize(grabbed) != size()) return false;
  // Nothing but one colour is an engine that has not given its pixels, not a page.
  const QRgb first = grabbed.pixel(0, 0);
  bool uniform = true;
  // The scan stops at the first row holding a different pixel; an 800×600 grab that is all black
  // reads every row and returns false.
  for (int y = 0; y < grabbed.height() && uniform; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(grabbed.constScanLine(y));
    uniform =
        std::all_of(line, line + grabbed.width(), [first](QRgb pixel) { return pixel == first; });
  }
  if (uniform) return false;
  *face = grabbed;
  return true;
}

void CWebBrowser::OnExternalProgramRequested(const QUrl& url, const QString& asker) {
  // Only the player's own click in a trusted document gets here; one question at a time. A
  // frame of another site asks under its own name, never the game's.
  if (asking) return;
  const std::string address =
      codepage::Utf16ToSystem(url.toString(QUrl::FullyEncoded).toStdU16String());
  const std::string scheme = net::SchemeOf(address);
  // An address whose scheme cannot be read is dropped without asking.
  if (scheme.empty()) return;
  asking = true;
  QPointer<CWebBrowser> self(this);
  platform::MessageBoxRequest request;
  request.caption = asker.isEmpty() ? window()->windowTitle().toStdString() : asker.toStdString();
  request.text = "要打开外部程序 " + scheme + " 吗？";
  request.buttons = platform::MessageBoxButtons::OkCancel;
  request.okText = "打开";
  request.cancelText = "取消";
  request.owner = window();
  const bool open = platform::ShowMessageBox(request) == platform::MessageBoxResult::Ok;
  // The box can outlive the widget; if the widget is gone, no member is touched and nothing is
  // opened.
  if (self.isNull()) return;
  asking = false;
  qCInfo(lcWeb) << "another program's address" << url << (open ? "opened" : "not opened");
  if (open) skin::OpenUrl(address, skin::LinkOrigin::Package);
}

PageNavigation CWebBrowser::FrameNavigationFacts(const QUrl& initiator) const {
  PageNavigation facts;
  facts.topFrame = false;
  facts.topUrl = uiController->url();
  facts.playerActed = PlayerActedRecently();
  facts.initiator = initiator;
  // This is true only when an initiator is known and the controller saw input on that site within
  // the last 5000 ms.
  facts.playerActedThere =
      !initiator.isEmpty() && uiController->PlayerActedOnSite(
                                  initiator.toString(QUrl::FullyEncoded).toStdString(), kActionMs);
  facts.inputPlaceKnown = uiController->InputPlaceKnown();
  return facts;
}

bool CWebBrowser::PlayerActedRecently() const {
  // A negative input time means no input yet. With input at 10000 ms, the time at 13000 gives 3000
  // < 5000, so true; at 16000 it gives false.
  return uiController != nullptr && uiController->ViewInputMs() >= 0 &&
         QDeadlineTimer::current().deadline() - uiController->ViewInputMs() < kActionMs;
}

void CWebBrowser::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Fills black behind the view, so a view that is hidden or still blank shows no white.
  painter.fillRect(rect(), Qt::black);
}

void CWebBrowser::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (webView != nullptr) webView->setGeometry(0, 0, width(), height());
}
