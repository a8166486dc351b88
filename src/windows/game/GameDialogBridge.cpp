// What the game window does for the page's window.external calls, the chat button's blink, and
// the right-button reports to the page.
#include <QImage>
#include <QMouseEvent>

#include "core/config/LauncherConfig.h"
#include "core/game/GameBridgeRules.h"
#include "core/game/GameButtonRules.h"
#include "core/game/GameTitleRules.h"
#include "core/web/ExternalDispatch.h"
#include "skin/QtConvert.h"
#include "skin/SkinButton.h"
#include "web/GmChatWnd.h"
#include "web/WebBrowserEx.h"
#include "windows/game/GameDialog.h"

namespace {

// The package's style image without the loader's message: set-up has already reported a
// missing one, and the blink asks again every tick.
bool DecodeStyleImage(const CLauncherConfig& config, QImage& image) {
  std::vector<unsigned char> bytes;
  if (!config.ReadMember("config/style.png", bytes)) return false;
  // QImage::fromData yields a null image when the bytes are not a readable PNG, and that null
  // image is caught on the next line.
  image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
  if (image.isNull()) return false;
  // Every caller cuts its button images from the image in this one premultiplied format.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return true;
}

}  // namespace

// Page arguments are reduced to one action and its parameter. Accepted and None, like any action
// without a case, leave the window untouched.
void CGameDialog::OnPageCommand(const std::vector<PageArg>& args) {
  const game::PageCommand command = game::ParsePageCommand(args);
  switch (command.action) {
    case game::PageAction::Close:
      EndDialog();
      break;
    case game::PageAction::RestartAndClose:
      // The restart runs before the dialog ends: the boss key is released and the new copy started
      // while this window still exists.
      RestartProgram();
      EndDialog();
      break;
    // With no page-link button the command is dropped silently.
    case game::PageAction::SetPageLink:
      if (CxSkinButton* button = FindButtonByType(game::kTypePageLink))
        button->SetPageLink(command.parameter);
      break;
    case game::PageAction::ExtendTitle:
      // The new title is built from the configured title and the parameter, not from the current
      // band, so repeated commands replace the extension instead of stacking it.
      titleBand.ReplaceTitle(
          game::PageCommandTitle(config->GetSettings().title.view(), command.parameter));
      // A changed title can move the buttons and the page, so the whole layout is redone.
      LayoutChildren();
      if (browser != nullptr) browser->update();
      break;
    case game::PageAction::Accepted:
    case game::PageAction::None:
      break;
  }
}

void CGameDialog::OnGsName(const std::vector<PageArg>& args) {
  // The page has answered with the GM name, so leaving full screen may show the chat button again.
  awaitingGmName = false;
  if (chatWindow != nullptr) chatWindow->HandlePageCall(external::kGetGsName, args);
}

void CGameDialog::OnNewMsg() {
  if (chatWindow != nullptr) chatWindow->HandlePageCall(external::kGetNewMsg, {});
}

// Until a normal rectangle exists the window has not been placed, and laying out against its
// interim size would be wasted.
void CGameDialog::RelayoutIfPlaced() {
  if (states.HasNormalRect()) LayoutChildren();
}

void CGameDialog::StartChatBlink() { chatBlink.Start(); }

// Fails, leaving the button's images as they were, when the style image is missing, the button's
// record index is out of range, or its record has no picture. The three cut images are passed in
// the order BlinkImageOrder gives for the phase, which is how the blink swaps what the button
// shows.
bool CGameDialog::SetChatButtonImages(CxSkinButton* chatButton, bool blinkShown) {
  QImage style;
  if (!DecodeStyleImage(*config, style)) return false;
  const std::vector<GameButtonItem>& records = config->GetGameButtons();
  const auto index = static_cast<std::size_t>(chatButton->GetIndex());
  if (index >= records.size()) return false;
  const GamePicItem* picture = game::ButtonPicture(records[index], config->GetPictures());
  if (picture == nullptr) return false;
  std::array<QImage, 3> images = CutButtonImages(style, *picture);
  const std::array<int, 3> order = game::BlinkImageOrder(blinkShown);
  chatButton->SetImages(&images[order[0]], &images[order[1]], &images[order[2]], nullptr, nullptr,
                        nullptr, game::ButtonDrawMode(chatButton->GetKind()));
  return true;
}

// One tick of the blink. The phase advances only after the images were set, so a failed tick
// repeats the same phase next time.
void CGameDialog::BlinkStep() {
  // Hidden (boss key, tray, minimised) nothing shows the button: the blink goes on when it shows.
  if (!isVisible() || isMinimized()) return;
  CxSkinButton* chatButton = FindButtonByType(game::kTypeGmChat);
  if (chatButton == nullptr || !SetChatButtonImages(chatButton, chatBlink.Phase())) return;
  chatBlink.Advance();
  chatButton->show();
  chatButton->repaint();
}

// Brings the chat window forward, and if the button is blinking, returns it to its unblinked
// images before stopping the blink.
void CGameDialog::OpenChatWindow() {
  if (chatWindow == nullptr) return;
  chatWindow->showNormal();
  chatWindow->raise();
  chatWindow->activateWindow();
  if (!chatBlink.IsRunning()) return;
  CxSkinButton* chatButton = FindButtonByType(game::kTypeGmChat);
  // Without its images the button keeps blinking.
  if (chatButton != nullptr) {
    // Leaves the blink running so a later tick or call can try again.
    if (!SetChatButtonImages(chatButton, false)) return;
    chatButton->repaint();
  }
  chatBlink.Stop();
}

void CGameDialog::HideChatWindow() {
  if (chatWindow != nullptr) chatWindow->hide();
}

// The screen point is turned into a point on the page, allowing for the frame sizes and the
// maximised or full-screen state. When no point results, nothing is sent to the page.
void CGameDialog::ReportMouseToPage(int code, int screenX, int screenY, int shift) {
  const std::optional<game::Point> point =
      game::BrowserPointForReport(game::Point{screenX, screenY}, skin::ToRect(geometry()),
                                  frameSkin.Sizes(), states.IsMaximized(), states.IsFullScreen());
  if (!point) return;
  CallClientJs(code, game::MouseReportValues(*point, shift != 0));
  // isReady follows every report.
  page.CallScript("isReady");
}

// An empty values text picks the form of ClientCallJsText that takes only the code.
void CGameDialog::CallClientJs(int code, const std::string& valuesText) {
  const std::string text = valuesText.empty()
                               ? game::ClientCallJsText(code)
                               : game::ClientCallJsText(code, std::string_view(valuesText));
  page.CallScript("clientCallJs", text.c_str());
}

// Returns true to consume the event. Only right-button presses and releases outside the chat
// window are reported; everything else continues to its target.
bool CGameDialog::PreTranslateMouseReport(QObject* target, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  // The chat window is this window's child but keeps its own clicks.
  if (IsInChatWindow(target)) return false;
  const QPoint global = mouse->globalPosition().toPoint();
  // The page receives Shift as a flag of 0 or 1.
  const int shift = (mouse->modifiers() & Qt::ShiftModifier) ? 1 : 0;
  ReportMouseToPage(
      event->type() == QEvent::MouseButtonPress ? game::kMouseRightDown : game::kMouseRightUp,
      global.x(), global.y(), shift);
  return true;
}
