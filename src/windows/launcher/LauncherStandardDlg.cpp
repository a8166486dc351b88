/*
 * Builds the launcher's inner dialog from the configured links and watches the first login
 * browser. OnInitDialog creates a skin button or a browser for each link; in preview it only
 * records browser rectangles. The first browser's completions go to OnDocumentComplete, which
 * resizes and redraws every browser once an address qualifies. Its navigations go to
 * OnBeforeNavigate2, which uses Decide to let a navigation pass, cancel it, hold it until the
 * input is placed, or take it as the game address. A taken address closes the dialog.
 */
#include "windows/launcher/LauncherStandardDlg.h"

#include <QImage>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <memory>

#include "core/config/LauncherConfig.h"
#include "core/launcher/LauncherRules.h"
#include "core/platform/CodePage.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Paths.h"
#include "skin/PackageImage.h"
#include "skin/QtConvert.h"
#include "skin/SkinButton.h"
#include "web/HostedPage.h"
#include "web/WebBrowserEx.h"
#include "web/WebUIController.h"
#include "windows/launcher/LauncherTranslucentDlg.h"

// Launcher decisions (pages shown, game address taken); off by default.
Q_LOGGING_CATEGORY(lcLauncher, "launcher", QtWarningMsg)

namespace {
using skin::ToQt;
}  // namespace

CLauncherStandardDlg::CLauncherStandardDlg(CLauncherTranslucentDlg* frameDialog,
                                           CLauncherConfig& launcherConfig)
    : CStandardDialog(kTemplateId, qRgb(0, 0, 0), frameDialog), config(launcherConfig) {
  setObjectName(QStringLiteral("launcherInner"));
}

CLauncherStandardDlg::~CLauncherStandardDlg() {
  // The dialog owns everything in these raw-pointer lists, including a button whose later images
  // failed to load.
  for (CxSkinButton* button : buttons) delete button;
  buttons.clear();
  for (CWebBrowserEx* browser : browsers) delete browser;
  browsers.clear();
}

bool CLauncherStandardDlg::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  QWidget* frameDialog = GetFrame();
  if (!frameDialog) return false;

  const QString title = ToQt(config.GetSettings().title.str());
  setWindowTitle(title);
  frameDialog->setWindowTitle(title);

  const std::vector<LinkItem>& links = config.GetLinks();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const LinkItem& link = links[i];
    // Link numbers start at 1, so the first link's button images are looked up with number 1.
    const int number = static_cast<int>(i) + 1;
    switch (launcher::ControlForLinkType(link.type)) {
      case launcher::LinkControl::Button:
        if (!CreateButton(number, link.type, link.x, link.y, link.url.str())) return false;
        break;
      case launcher::LinkControl::Browser:
        // In preview no browser is created, so browsers stays empty while the buttons are still
        // made.
        if (preview) {
          pageRects.emplace_back(link.x, link.y, link.width, link.height);
          break;
        }
        // A failed button or browser ends set-up at once: links after it are not created and
        // OnInitDialog returns false.
        if (!CreateBrowser(link.x, link.y, link.width, link.height, link.url.str())) return false;
        break;
      case launcher::LinkControl::None:
        break;
    }
  }
  return true;
}

bool CLauncherStandardDlg::CreateButton(int number, int type, int x, int y,
                                        const std::string& url) {
  QImage normal, down, over;
  // The normal image is loaded first because its width and height size the button.
  if (!LoadImageFromPackage(config, launcher::ButtonImageMember(number, 'n').c_str(), normal))
    return false;
  auto button = std::make_unique<CxSkinButton>();
  if (!button->Create("", skin::kChildVisibleStyle, QRect(x, y, normal.width(), normal.height()),
                      this, launcher::ButtonIdForLinkType(type)))
    return false;
  // Created buttons stay with the dialog even when a later image is missing.
  CxSkinButton* made = button.release();
  buttons.push_back(made);
  // On this failure the button is already in buttons, but it has no images, no link and no command
  // connection.
  if (!LoadImageFromPackage(config, launcher::ButtonImageMember(number, 'd').c_str(), down) ||
      !LoadImageFromPackage(config, launcher::ButtonImageMember(number, 'o').c_str(), over))
    return false;
  made->SetImages(&normal, &down, &over, nullptr, nullptr, nullptr, 0, 0, 0);
  made->SetLink(url);
  made->SetKind(static_cast<std::uint8_t>(type));
  connect(made, &CxSkinButton::Command, this, &CLauncherStandardDlg::OnCommand);
  return true;
}

bool CLauncherStandardDlg::CreateBrowser(int x, int y, int width, int height,
                                         const std::string& url) {
  const QRect rect(x, y, width, height);
  auto* browser = new CWebBrowserEx();
  browsers.push_back(browser);
  // Each browser overwrites browserRect, so it ends up holding the last browser's rectangle, which
  // OnDocumentComplete applies to every browser.
  browserRect = rect;
  // Ids follow creation order: the first browser gets kFirstBrowserId and the second gets
  // kFirstBrowserId + 1.
  const int id = launcher::kFirstBrowserId + static_cast<int>(browsers.size()) - 1;
  // Only the first browser's navigations and completions are watched; any other browser loads with
  // no decisions made about it.
  if (id == launcher::kFirstBrowserId) {
    // A direct connection runs the slot inside the emitting call, so whatever is written through
    // cancel is in place when the emitter reads it back.
    connect(browser, &CWebBrowser::BeforeNavigate2, this, &CLauncherStandardDlg::OnBeforeNavigate2,
            Qt::DirectConnection);
    connect(browser, &CWebBrowser::DocumentComplete, this,
            [this](const QString& address, bool) { OnDocumentComplete(address); });
  }
  HostedPageParams params;
  params.controlId = id;
  params.rect = rect;
  params.parent = this;
  params.hiddenUntilLoaded = true;
  params.external = nullptr;
  params.address = launcher::FirstBrowserAddress(GetStartText(), url);
  // Decide compares every navigation against this address: the first browser's start address as
  // FirstBrowserAddress built it from the start text and the link's url.
  if (id == launcher::kFirstBrowserId) loginAddress = params.address;
  return StartHostedPage(*browser, params);
}

void CLauncherStandardDlg::OnDocumentComplete(const QString& url) {
  const std::string text = codepage::Utf16ToSystem(url.toStdU16String());
  if (!launcher::ShouldUnhideBrowsers(text)) return;
  qCDebug(lcLauncher) << "page complete, browsers shown:" << url;
  for (CWebBrowserEx* browser : browsers) {
    browser->put_Width(browserRect.width());
    browser->put_Height(browserRect.height());
    browser->SetRedraw(true);
  }
}

launcher::LoginNavigation CLauncherStandardDlg::Decide(const std::string& url,
                                                       const PageNavigation& facts) const {
  // The initiator is taken in fully encoded form without its path and converted to the system code
  // page, which is the encoding the url and loginAddress also use.
  const std::string initiator = codepage::Utf16ToSystem(
      facts.initiator.toString(QUrl::FullyEncoded | QUrl::RemovePath).toStdU16String());
  launcher::NavigationFacts seen;
  seen.topFrame = facts.topFrame;
  seen.loginAddress = loginAddress;
  seen.initiator = initiator;
  seen.playerActedThere = facts.playerActedThere;
  seen.playerActed = facts.playerActed;
  seen.inputPlaceKnown = facts.inputPlaceKnown;
  return launcher::DecideLoginNavigation(url, config.GetGameHeader().view(), seen);
}

void CLauncherStandardDlg::OnBeforeNavigate2(const QString& url, bool* cancel,
                                             const PageNavigation& facts) {
  if (gameAddressTaken) {
    // The launcher is closing with the first game address; nothing else loads meanwhile.
    if (cancel) *cancel = true;
    return;
  }
  const std::string text = codepage::Utf16ToSystem(url.toStdU16String());
  switch (Decide(text, facts)) {
    case launcher::LoginNavigation::Pass:
      qCDebug(lcLauncher) << "navigation passes:" << url;
      return;
    case launcher::LoginNavigation::Refuse:
      qCDebug(lcLauncher) << "game address refused, not a web address:" << url;
      if (cancel) *cancel = true;
      return;
    case launcher::LoginNavigation::Wait:
      qCDebug(lcLauncher) << "frame's game address held until the player's input is placed:" << url;
      if (cancel) *cancel = true;
      HoldFrameNavigation(text, facts);
      return;
    case launcher::LoginNavigation::Take:
      break;
  }
  // A taken address is cancelled as well. It is never loaded here, only stored in gameUrl before
  // the dialog closes.
  if (cancel) *cancel = true;
  TakeGameAddress(text);
}

void CLauncherStandardDlg::TakeGameAddress(const std::string& url) {
  qCDebug(lcLauncher) << "game address taken:" << QString::fromStdString(url);
  // The flag is set before OnOK so that navigations fired while the dialog closes are cancelled at
  // the top of OnBeforeNavigate2.
  gameAddressTaken = true;
  gameUrl = url;
  OnOK();
}

void CLauncherStandardDlg::HoldFrameNavigation(const std::string& url,
                                               const PageNavigation& facts) {
  // The page's script world says where the input was a moment after the engine asks for the
  // frame's document; the frame's load is held until then, at most a second.
  constexpr int kHoldMs = 1000;
  CWebBrowserEx* browser = browsers.front();
  // The hold object is the lambda's connection context. Deleting it disconnects the lambda, so the
  // hold keeps answering until it reaches a decision, the game address is taken, or the second is
  // up.
  auto* hold = new QObject(this);
  connect(browser->controller(), &CWebUIController::PlayerInputPlaced, hold,
          [this, hold, browser, url, facts] {
            if (gameAddressTaken) {
              hold->deleteLater();
              return;
            }
            const launcher::LoginNavigation decision =
                Decide(url, browser->FrameNavigationFacts(facts.initiator));
            // Another Wait keeps the hold listening for the next placement signal.
            if (decision == launcher::LoginNavigation::Wait) return;
            hold->deleteLater();
            // Pass or Refuse only ends the hold. The navigation was already cancelled, so a held
            // address that is not taken is dropped.
            if (decision == launcher::LoginNavigation::Take) TakeGameAddress(url);
          });
  // The timer also uses hold as its context, so it is dropped if the hold ended first. If it
  // fires, the held navigation is given up.
  QTimer::singleShot(kHoldMs, hold, [hold] { hold->deleteLater(); });
}

void CLauncherStandardDlg::OnCommand(int controlId) {
  switch (controlId) {
    // Only the minimise and close buttons act here; every other id falls to default and does
    // nothing.
    case launcher::kButtonIdBase + launcher::kLinkMinimise:
      showMinimized();
      if (GetFrame()) GetFrame()->showMinimized();
      break;
    case launcher::kButtonIdBase + launcher::kLinkClose: {
      // The dialog closes only when the message box returns Ok. The box shows a caption built from
      // the program's path and the configured close message, converted from the system code page
      // to UTF-8.
      const std::string caption = launcher::ProgramCaption(platform::ProgramPath());
      const std::string text = codepage::SystemToUtf8(config.GetSettings().closeMsg.str());
      if (platform::ShowMessageBox(caption, text, platform::MessageBoxButtons::OkCancel, this) ==
          platform::MessageBoxResult::Ok)
        OnOK();
      break;
    }
    default:
      break;
  }
}

void CLauncherStandardDlg::keyPressEvent(QKeyEvent* event) {
  // Return and Escape reach the focused control and never end the dialog.
  if (launcher::InnerKeyFilter(skin::VirtualKeyFromQt(event->key())) ==
      launcher::KeyDecision::NotConsumed) {
    // An ignored key event goes on to the parent widget instead of reaching CStandardDialog's
    // handler.
    event->ignore();
    return;
  }
  CStandardDialog::keyPressEvent(event);
}
