#pragma once
// The embedded browser control of every window, on Qt WebEngine.
//
// Who's who in web/:
// - CWebBrowser (here) is the view: a widget around the engine's QWebEngineView. Hosts embed
//   CWebBrowserEx (WebBrowserEx.h), which adds window.external and the UI policy; HostedPage.h
//   brings one up in the order every host uses.
// - CWebUIController is the page: the engine's QWebEnginePage behind one view, which the control
//   calls its controller. Its parts: FrameRecord (which documents are trusted, from who loaded
//   them), BridgeChannel (window.external and calls into frames), ScriptDialogs and
//   PagePermissions; it decides navigations itself.
// - CWebPage is not an engine page: it is a host's handle for calling the script of a
//   CWebPageDocument (the top document or a trusted frame's, as DocumentComplete hands it).
// - LauncherProfile (WebProfile.h) is the one persistent profile every controller uses.
// - A page's new window (CPopupWindow, PopupWindow.h, on a controller of its own) comes from the
//   IPopupWindowFactory the application installs (PopupWindowFactory.h).
// - CGmChatWnd is the GM chat window, a host of its own CWebBrowserEx.
#include <QHash>
#include <QRect>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <string>

#include "core/web/PageRules.h"
#include "skin/ShapeSource.h"
#include "web/PageNavigation.h"
#include "web/WebPageDocument.h"

class CWebUIController;
class QWebEngineView;

class CWebBrowser : public QWidget, public IShapeSource {  // paints black until the page shows
  Q_OBJECT
 public:
  explicit CWebBrowser(QWidget* parent = nullptr);
  ~CWebBrowser() override;

  // Creates the engine view as a child of `parent` at `rect` (parent coordinates); false on
  // failure (no parent, or created already). The id is kept as property "controlId" and in the
  // object name "control<id>".
  virtual bool Create(int controlId, const QRect& rect, QWidget* parent);
  // 8-bit text in the system code page. The program's own load: its document (and where the
  // server redirects it) is trusted with window.external.
  void Navigate(const std::string& address);
  CWebPageDocument* get_Document();  // current top document, null before any document
  void put_Width(int width);
  void put_Height(int height);
  void put_Silent(bool silent);
  void SetRedraw(bool on);  // off: updates disabled and the view hidden; on: both restored
  int controlId() const { return id; }
  // The page's sound; false before the view exists.
  bool IsAudioMuted() const;
  void SetAudioMuted(bool muted);
  // Asks the page to leave its own full screen (requestFullscreen); nothing when it is not in it.
  void ExitPageFullScreen();
  QWebEngineView* view() const { return webView; }
  CWebUIController* controller() const { return uiController; }

 signals:
  // A document finished loading: the top one (succeeded or failed loads) or a sub-frame's (its
  // load event), with that document's address; `document` is the one to attach for script calls,
  // `trusted` whether the page trusts it (DocumentTrust.h).
  void DocumentComplete(const QString& url, bool topFrame, CWebPageDocument* document,
                        bool trusted);
  // Connected with Qt::DirectConnection: set *cancel = true to refuse the navigation (page stays).
  // The top frame's navigations and those to other than web addresses come when the engine
  // decides on them; a sub-frame's web document when the engine asks for it (again for each
  // server redirect), with who started it.
  void BeforeNavigate2(const QString& url, bool* cancel, const PageNavigation& facts);
  // The page's renderer died; the page is loaded again, in a page of its own, unless it died too
  // often (then a message box has said so).
  void RenderProcessGone();
  // The page asks for full screen (on) or leaves it; set *accepted when the host follows.
  void PageFullScreenRequested(bool on, bool* accepted);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // Whether the player pressed a key or a mouse button in the page within the last few seconds
  // (as long as a browser treats an action as the player's).
  bool PlayerActedRecently() const;
  // What the program knows of a sub-frame's navigation started by a document of `initiator`.
  PageNavigation FrameNavigationFacts(const QUrl& initiator) const;
  // The page's pixels once the engine has drawn a document in the shown view; false before.
  bool ShownFace(QImage* face) override;

 private:
  // Makes `fresh` the view's page and follows its signals.
  void AttachPage(CWebUIController* fresh);
  void OnUrlChanged(const QUrl& url);
  void OnRenderProcessTerminated(int status);
  void OnFrameDocumentComplete(const QString& frameId, const QString& url, bool trusted);
  void OnFrameDocumentGone(const QString& frameId);
  void OnExternalProgramRequested(const QUrl& url, const QString& asker);

  int id = 0;
  bool pageDrawn = false;  // the engine has drawn a document since the view was last shown
  bool asking = false;     // a question about another program's address is open
  pagerules::CrashReload crashes;
  // The sub-frame documents of the page by frame id, while their frames hold them.
  QHash<QString, CWebPageDocument*> frameDocuments;
  std::deque<QString> frameOrder;  // oldest first
  QWebEngineView* webView = nullptr;
  CWebUIController* uiController = nullptr;
  CWebPageDocument* document = nullptr;
};
