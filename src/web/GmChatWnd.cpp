/*
 * Builds and runs the GM chat window. CreateChatWindow sizes the window, lets OnCreate add the
 * optional close button and the browser, then centres the window in the work area and hides it.
 * OnChatAddress later starts the chat page once, in the same order StartHostedPage uses. The
 * browser's DocumentComplete then attaches the page and shows the browser, but only for a trusted
 * top document. Page calls arrive through HandlePageCall, which sets the title or makes the game
 * window blink, and an application-wide event filter notes Return presses for the game window to
 * read.
 */
#include "web/GmChatWnd.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/net/PlatformApi.h"
#include "core/platform/CodePage.h"
#include "core/web/ChatRules.h"
#include "core/web/ExternalDispatch.h"
#include "core/web/PageRules.h"
#include "skin/PackageImage.h"
#include "skin/QtConvert.h"
#include "skin/SkinButton.h"
#include "web/ClientCall.h"
#include "web/GameWindow.h"
#include "web/WebBrowserEx.h"
#include "web/WebUIController.h"

// Chat window decisions (address lookup, page calls); off by default.
Q_LOGGING_CATEGORY(lcChat, "launcher.chat", QtWarningMsg)

CGmChatWnd::CGmChatWnd(IGameWindow* game, QWidget* owner, CLauncherConfig& cfg,
                       const IGameWindowProvider& games)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint),
      external(std::make_unique<GameDialogCallback>(games)),
      gameWindow(game),
      config(&cfg) {
  setObjectName(QStringLiteral("gmChatWindow"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Installed on the whole application, so key presses aimed at the browser's child widgets also
  // reach eventFilter; the destructor removes it again.
  qApp->installEventFilter(this);
}

CGmChatWnd::~CGmChatWnd() {
  // Removed first, so no event reaches this filter while the window and its browser are being torn
  // down.
  qApp->removeEventFilter(this);
  delete browser;
  browser = nullptr;
}

bool CGmChatWnd::CreateChatWindow(const QRect& workArea, int chatWidth, int chatHeight,
                                  int chatBorder) {
  // The outer rectangle is derived from the chat size and border, and the size is set before the
  // children are made inside it.
  const skin::Rect outer = chat::ChatWindowRect(chatWidth, chatHeight, chatBorder);
  setGeometry(skin::ToQRect(outer));
  const bool created = OnCreate(chatWidth, chatHeight, chatBorder);
  // QRect's right() and bottom() are inclusive, so +1 gives exclusive edges: a work area at (0,0)
  // of 1920x1040 becomes right 1920, bottom 1040.
  const skin::Rect work{workArea.left(), workArea.top(), workArea.right() + 1,
                        workArea.bottom() + 1};
  const skin::Point at = chat::ChatWindowPosition(work, outer.width(), outer.height());
  // Placed even when OnCreate failed, so the window always ends positioned and hidden; the result
  // only reports the failure.
  setGeometry(at.x, at.y, outer.width(), outer.height());
  hide();
  return created;
}

bool CGmChatWnd::OnCreate(int chatWidth, int chatHeight, int chatBorder) {
  QImage style;
  // Without the style image neither the button nor the browser is made, so browser stays null and
  // OnChatAddress later does nothing.
  if (!LoadImageFromPackage(*config, "config/style.png", style)) return false;

  // The close button is a copy of game button 1. Without that record, or when it names no
  // picture, the window simply has no button.
  const std::vector<GameButtonItem>& records = config->GetGameButtons();
  const GamePicItem* picture =
      records.empty() ? nullptr : skin::ButtonPicture(records.front(), config->GetPictures());
  if (picture != nullptr) {
    const GameButtonItem& record = records.front();
    const QRect rect =
        skin::ToQRect(chat::ChatCloseButtonRect(record, *picture, chatWidth, chatBorder));
    auto* button = new CxSkinButton();
    // A failed button stops OnCreate before the browser exists, so CreateChatWindow returns false
    // with no browser.
    if (!button->Create(record.title.str(), skin::kChildVisibleStyle, rect, this,
                        skin::ButtonIdForType(record.type))) {
      delete button;
      return false;
    }
    closeButton = button;
    closeButton->SetKind(static_cast<std::uint8_t>(record.type));
    std::array<QImage, 3> images = CutButtonImages(style, *picture);
    closeButton->SetImages(&images[0], &images[1], &images[2]);
    connect(closeButton, &CxSkinButton::Command, this, &CGmChatWnd::OnButtonCommand);
  } else {
    qCInfo(lcChat) << "no game button 1 with a picture: the chat window has no close button";
  }

  browserRect = skin::ToQRect(chat::ChatBrowserRect(chatWidth, chatHeight, chatBorder));
  auto* created = new CWebBrowserEx();
  // On failure browser stays null, which OnChatAddress and OnDocumentComplete both check.
  if (!created->Create(kBrowserId, browserRect, this)) {
    delete created;
    return false;
  }
  browser = created;
  connect(browser, &CWebBrowser::DocumentComplete, this,
          [this](const QString& url, bool topFrame, CWebPageDocument*, bool trusted) {
            // Sub-frame completions are ignored; only the top document decides whether the page is
            // attached.
            if (!topFrame) return;
            // A page the chat address did not lead to gets no script calls.
            if (!trusted) {
              qCInfo(lcChat) << "chat page not trusted, not attached:" << url;
              // The untrusted page is still shown, only without page.AttachDocument, so its script
              // calls reach nothing.
              browser->show();
              return;
            }
            OnDocumentComplete();
          });
  return true;
}

void CGmChatWnd::OnChatAddress(const LookupResult& address) {
  // pageStarted makes the start happen once: a later answer, even with another address, is
  // ignored.
  if (browser == nullptr || pageStarted) return;
  if (address.kind == LookupResult::Failed) {
    // The player keeps an empty chat area; the failure is only logged.
    qCInfo(lcChat) << "chat address lookup failed:" << QString::fromStdString(address.failureText);
    return;
  }
  if (address.kind != LookupResult::Value || address.value.empty()) {
    qCInfo(lcChat) << "no chat address";
    return;
  }
  pageStarted = true;
  // Trusted frame markers come from two configuration strings; an empty one trusts nothing.
  browser->SetTrustedFrameMarkers(
      {config->GetSettings().maxheader.str(), config->GetGameHeader().str()});
  browser->SetTrustedHosts(pagerules::ParseHostList(config->GetSettings().trustedHosts.view()));
  browser->controller()->SetGamePage(true);
  // about:blank loads before SetExternal and ConnectUiController, the order HostedPage.h fixes for
  // every host.
  browser->Navigate("about:blank");
  browser->SetExternal(external.get());
  browser->ConnectUiController();
  browser->put_Silent(true);
  // pageStarted is already set, so a navigation that fails here is not retried by another address
  // answer.
  browser->Navigate(address.value);
}

void CGmChatWnd::OnDocumentComplete() {
  if (browser == nullptr) return;
  // Reached only for a trusted top document, through the DocumentComplete handler.
  page.AttachDocument(browser->get_Document());
  browser->show();
}

void CGmChatWnd::OnButtonCommand(int controlId) {
  // Only a copy of a type-5 button (id 185) closes the chat; other types do nothing here.
  if (controlId == chat::kCloseButtonId && gameWindow != nullptr) gameWindow->HideChatWindow();
}

void CGmChatWnd::HandlePageCall(int dispId, const std::vector<PageArg>& args) {
  switch (dispId) {
    // Any other dispatch id is ignored, as is getNewMsg while gameWindow is null.
    case external::kGetGsName:
      SetChatName(args);
      break;
    case external::kGetNewMsg:
      if (gameWindow != nullptr) gameWindow->StartChatBlink();
      break;
    default:
      break;
  }
}

void CGmChatWnd::SetChatName(const std::vector<PageArg>& args) {
  std::string utf8Name;
  // Nothing changes when the arguments hold no usable name.
  if (!external::GsNameArgument(args, &utf8Name)) return;
  // At most 255 bytes, never half of a character.
  titleText = std::string(codepage::CutAtCharacter(codepage::Utf8ToSystem(utf8Name), 255));
  const QString shown = skin::ToQt(titleText);
  setWindowTitle(shown);
  update();
  qCDebug(lcChat) << "GM name" << shown;
  // The game window's chat button gets the same system code page text as the title.
  if (gameWindow != nullptr) gameWindow->ShowChatButton(titleText);
}

void CGmChatWnd::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  // Every pixel is filled here, which the WA_OpaquePaintEvent attribute set in the constructor
  // relies on.
  painter.fillRect(rect(), QColor(82, 7, 11));
  painter.setPen(QPen(QColor(139, 111, 47), 4));
  // The 4-pixel pen is centred on each line, so the lines at w and h draw only about half their
  // width inside the window.
  painter.drawLine(0, 0, w, 0);
  painter.drawLine(w, 0, w, h);
  painter.drawLine(0, 0, 0, h);
  painter.drawLine(0, h, w, h);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(skin::FromColourRef(static_cast<unsigned>(config->GetSettings().titleColor)));
  // The title from SetChatName is drawn on one line inside a 10-pixel inset.
  painter.drawText(QRect(10, 10, w - 10, h - 10), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   windowTitle());
}

// Every point not covered by a child drags the window, as a caption would.
void CGmChatWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The platform's own move is tried first; only when it is refused does the manual drag below
  // follow the mouse.
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  dragging = true;
  // The offset keeps the grabbed point under the cursor: a press at global (500,300) on a frame
  // starting at (400,250) gives (100,50).
  dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CGmChatWnd::mouseMoveEvent(QMouseEvent* event) {
  if (dragging) move(event->globalPosition().toPoint() - dragOffset);
}

void CGmChatWnd::mouseReleaseEvent(QMouseEvent* /*event*/) { dragging = false; }

bool CGmChatWnd::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses to widgets are looked at; every other event passes straight through.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // Return or Enter on this window or any descendant counts, the browser included; the event
    // itself is never consumed.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (widget == this || isAncestorOf(widget)))
      enterPressed = true;
  }
  return QWidget::eventFilter(watched, event);
}
