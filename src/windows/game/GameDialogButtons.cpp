// The game window's buttons and keys: the image buttons and the logo, the GM chat button fitted
// to the GM's name, what buttons, function keys and outside commands run, Return and Escape,
// and the boss key with the pages' sound.
#include <QCheckBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QWebEngineView>

#include "core/app/CopyRules.h"
#include "core/config/LauncherConfig.h"
#include "core/game/GameButtonRules.h"
#include "core/platform/CodePage.h"
#include "skin/PackageImage.h"
#include "skin/QtConvert.h"
#include "skin/SkinButton.h"
#include "web/GmChatWnd.h"
#include "web/WebBrowserEx.h"
#include "web/WebProfile.h"
#include "windows/game/GameCommandChannel.h"
#include "windows/game/GameDialog.h"

// Lets the qCInfo calls below log under the game category.
Q_DECLARE_LOGGING_CATEGORY(lcGame)

using skin::FromColourRef;
using skin::ToQRect;
using skin::ToRect;

// Makes one button per configured record that has a picture; records without one are skipped. Each
// button keeps its record's index, so GetIndex still reaches the right record across the gaps. A
// failed Create returns false at once, and buttons made before it remain in buttons.
bool CGameDialog::CreateGameButtons(const QImage& style, const QRect& workArea) {
  const std::vector<GameButtonItem>& records = config->GetGameButtons();
  const std::vector<GamePicItem>& pictures = config->GetPictures();
  const game::Rect work = ToRect(workArea);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const GameButtonItem& record = records[i];
    const GamePicItem* picture = game::ButtonPicture(record, pictures);
    if (picture == nullptr) continue;
    const QRect rect = ToQRect(game::InitialButtonRect(record, *picture, work));
    // The user-name record's x becomes the right edge of the user name in the title band.
    if (record.type == game::kTypeUserName) titleBand.SetUserNameRight(record.x);

    auto* button = new CxSkinButton();
    if (!button->Create(record.title.str(), skin::kChildVisibleStyle, rect, this,
                        game::ButtonIdForType(record.type))) {
      // The failed button is never added to buttons, so it is deleted here.
      delete button;
      return false;
    }
    // The window's sizing cursors stop at its buttons.
    button->setCursor(Qt::ArrowCursor);
    std::array<QImage, 3> images = CutButtonImages(style, *picture);
    // The record type is stored as the button's kind. FindButtonByType and the layout code look
    // buttons up by it.
    button->SetKind(static_cast<std::uint8_t>(record.type));
    if (record.type == game::kTypeCheckBox) {
      // One check box serves every type-18 record; a later record moves it.
      if (checkBox == nullptr) {
        checkBox = new QCheckBox(this);
        // Check box and logo share the naming scheme control<id> and carry the same id as a
        // property.
        checkBox->setObjectName(QStringLiteral("control%1").arg(kCheckBoxId));
        checkBox->setProperty("controlId", kCheckBoxId);
      }
      checkBox->setGeometry(ToQRect(game::InitialCheckBoxRect(ToRect(rect))));
      checkBox->show();
    }
    button->SetImages(&images[0], &images[1], &images[2], nullptr, nullptr, nullptr,
                      game::ButtonDrawMode(record.type), 0, 0);
    // Buttons of some types exist from the start but appear only later, for example the chat
    // button in ShowChatButton.
    if (game::ButtonStartsHidden(record.type)) button->hide();
    if (game::ButtonHasLink(record.type)) button->SetLink(record.url.str());
    if (!record.tips.empty()) button->SetTipText(record.tips.str());
    button->SetCaptionColour(FromColourRef(static_cast<unsigned>(record.color)));
    button->SetIndex(static_cast<int>(i));
    // Clicks reach OnCommand with the id given at Create, the same path outside commands take.
    connect(button, &CxSkinButton::Command, this, [this](int id) { OnCommand(id); });
    buttons.push_back(button);
  }
  return true;
}

// Recomputes every button from its record and the current width. The check box follows the
// check-box button, so the last such button decides where it goes.
void CGameDialog::PlaceButtons() {
  const std::vector<GameButtonItem>& records = config->GetGameButtons();
  const game::FrameSizes& sizes = frameSkin.Sizes();
  for (CxSkinButton* button : buttons) {
    const std::size_t index = static_cast<std::size_t>(button->GetIndex());
    if (index >= records.size()) continue;
    const game::Rect placed =
        game::PlacedButtonRect(records[index], width(), sizes, states.IsMaximized());
    button->setGeometry(ToQRect(placed));
    if (button->GetKind() == game::kTypeCheckBox && checkBox != nullptr)
      checkBox->setGeometry(ToQRect(game::PlacedCheckBoxRect(placed)));
  }
}

// Returns the first button of the type, or null. Later buttons of the same type are never found
// here.
CxSkinButton* CGameDialog::FindButtonByType(int type) const {
  for (CxSkinButton* button : buttons)
    if (button->GetKind() == type) return button;
  return nullptr;
}

// Turns a rule's operation into a member to call. Null means there is nothing to run, and every
// caller checks for it before calling.
CGameDialog::Operation CGameDialog::MemberOperation(game::Operation operation) {
  switch (operation) {
    case game::Operation::CloseChatAndConfirmRestart:
      return &CGameDialog::CloseChatAndConfirmRestart;
    case game::Operation::FillWorkArea:
      return &CGameDialog::FillAndLayout;
    case game::Operation::Minimize:
      return &CGameDialog::MinimizeWindow;
    case game::Operation::MinimizeToTray:
      return &CGameDialog::MinimizeToTray;
    case game::Operation::RestoreNormal:
      return &CGameDialog::RestoreAndLayout;
    case game::Operation::ToggleFullScreen:
      return &CGameDialog::ToggleFullScreen;
    case game::Operation::OpenChatWindow:
      return &CGameDialog::OpenChatWindow;
    case game::Operation::ReloadGamePage:
      return &CGameDialog::ReloadGamePage;
    case game::Operation::ConfirmClearCache:
      return &CGameDialog::ConfirmClearCache;
    case game::Operation::ConfirmRestart:
      return &CGameDialog::ConfirmRestart;
    case game::Operation::OpenLink:  // the button has opened its link already
    case game::Operation::None:
      break;
  }
  return nullptr;
}

// The table is kept, because function keys and the boss key look up their operations in it later.
void CGameDialog::RegisterShortcuts() {
  shortcutTable = game::BuildShortcutTable(config->GetGameButtons(), config->GetMenus());
  for (int slot = 0; slot < game::kShortcutSlots; ++slot)
    shortcuts[slot] = MemberOperation(shortcutTable[slot]);
}

bool CGameDialog::RunShortcut(int slot) {
  // Out-of-range slots and empty slots both report false without running anything.
  if (slot < 0 || slot >= game::kShortcutSlots || shortcuts[slot] == nullptr) return false;
  (this->*shortcuts[slot])();
  return true;
}

// Ids of 1000 and above are outside commands and report false when they map to nothing. Below
// kButtonIdBase no button sent the id. A button id reports handled even with no operation, as a
// link button does; for example, kButtonIdBase + 3 is looked up as button click 3.
bool CGameDialog::OnCommand(int id) {
  if (id >= 1000) {
    const Operation operation = MemberOperation(game::OutsideCommandOperation(id));
    if (operation == nullptr) return false;
    (this->*operation)();
    return true;
  }
  if (id < kButtonIdBase) return false;
  if (const Operation operation = MemberOperation(game::ButtonClickOperation(id - kButtonIdBase)))
    (this->*operation)();
  return true;
}

// The chat window and its page are destroyed before the question, and chatWindow is nulled so
// every later check sees it gone.
void CGameDialog::CloseChatAndConfirmRestart() {
  delete chatWindow;
  chatWindow = nullptr;
  ConfirmRestart();
}

void CGameDialog::ReloadGamePage() {
  if (browser == nullptr) return;
  // Drawing is switched back on before navigating, so the reloaded page is painted.
  browser->SetRedraw(true);
  browser->Navigate(gameUrl.str());
}

// Fails without making a label when the package has no readable logo. The label sits at the
// configured position with the image's own size.
bool CGameDialog::CreateLogo() {
  const LauncherSettings& settings = config->GetSettings();
  QImage logoImage;
  if (!LoadImageFromPackage(*config, "config/logo.png", logoImage)) return false;
  logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("control%1").arg(kLogoId));
  logo->setProperty("controlId", kLogoId);
  logo->setPixmap(QPixmap::fromImage(logoImage));
  logo->setGeometry(settings.logx, settings.logy, logoImage.width(), logoImage.height());
  logo->show();
  return true;
}

// The chat record's x and width are written back into the configuration. From then on PlaceButtons
// and every later layout place the button from those values.
void CGameDialog::ShowChatButton(const std::string& name) {
  CxSkinButton* chatButton = FindButtonByType(game::kTypeGmChat);
  if (chatButton == nullptr) return;
  const QString caption = skin::ToQt(name);
  chatButton->setText(caption);
  std::vector<GameButtonItem>& records = config->GetGameButtons();
  const auto index = static_cast<std::size_t>(chatButton->GetIndex());
  if (index < records.size()) {
    // Fitted to the name as the button draws it, never over the buttons beside it.
    std::vector<game::Rect> others;
    for (const CxSkinButton* button : buttons) {
      const auto other = static_cast<std::size_t>(button->GetIndex());
      if (button != chatButton && button->GetKind() != game::kTypeUserName &&
          other < records.size())
        others.push_back(game::ButtonRecordRect(records[other]));
    }
    // The fit uses the drawn text width plus both margins; a caption advancing 60 pixels with a
    // margin of 4 needs 68.
    const int captionWidth = QFontMetrics(chatButton->CaptionFont()).horizontalAdvance(caption) +
                             2 * chatButton->CaptionMargin();
    const game::ChatButtonFit fit = game::FitChatButton(records[index], captionWidth, others);
    records[index].x = fit.x;
    records[index].width = fit.width;
  }
  chatButton->show();
  LayoutChildren();
}

// Any key the filter consumes is eaten, even when no operation is set up for it.
bool CGameDialog::PreTranslateFunctionKey(QKeyEvent* event) {
  const int virtualKey = skin::VirtualKeyFromQt(event->key());
  if (game::GameKeyFilter(virtualKey, false) != game::KeyDecision::Consumed) return false;
  // F9's slot belongs to the boss key: the rule gives the key itself nothing to run.
  if (const Operation operation =
          MemberOperation(game::FunctionKeyOperation(shortcutTable, virtualKey)))
    (this->*operation)();
  return true;
}

// The chat window's note of a pressed Return is cleared when a Return reaches the chat window or
// when the filter leaves the key to the base handling. That note is what GameKeyFilter is given
// for the dialog's own Return.
bool CGameDialog::PreTranslateReturnEscape(QObject* target, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  // The chat window is this window's child but keeps its own keys.
  if (IsInChatWindow(target)) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && chatWindow->enterPressed)
      chatWindow->enterPressed = false;
    return false;
  }
  const int virtualKey = skin::VirtualKeyFromQt(key);
  if (virtualKey != game::kKeyReturn && virtualKey != game::kKeyEscape) return false;
  // A Return the chat window noted is passed to the filter as such.
  const bool noted = chatWindow != nullptr && chatWindow->enterPressed;
  const game::KeyDecision decision = game::GameKeyFilter(virtualKey, noted);
  if (decision == game::KeyDecision::Base) {
    if (chatWindow != nullptr) chatWindow->enterPressed = false;
    return false;
  }
  // Return and Escape belong to the page: the dialog itself never acts on them (no default
  // button, no cancel). Only a key the page left unhandled reaches the dialog.
  return target == this;
}

// The state is broadcast only when the boss key actually acted, and what is sent is the window's
// visibility after the change.
void CGameDialog::OnHotKey() {
  if (!ApplyBossKey(game::HotKeyDecision(shortcutTable, isVisible()))) return;
  // One boss key for all the user's copies: the others follow this window's new state.
  if (commandChannel != nullptr)
    commandChannel->Broadcast(static_cast<int>(isVisible() ? copies::PeerRequest::BossShow
                                                           : copies::PeerRequest::BossHide),
                              LauncherProfileSlot());
}

// Returns true when something was done. A run slot may hide or show the window, and only a window
// left hidden has its pages' sound held.
bool CGameDialog::ApplyBossKey(game::HotKeyAction action) {
  switch (action) {
    case game::HotKeyAction::RunSlot:
      RunShortcut(game::kHotKeySlot);
      // Hidden by the boss key: its pages fall silent too.
      if (!isVisible()) bossKey->HoldSound(SoundPages());
      qCInfo(lcGame).nospace() << "boss key: window " << (isVisible() ? "shown" : "hidden")
                               << (bossKey->IsSoundHeld() ? ", pages muted" : "");
      return true;
    case game::HotKeyAction::ShowFromTray:
      ShowFromTray();
      qCInfo(lcGame) << "boss key: window shown, sound given back";
      return true;
    case game::HotKeyAction::Nothing:
      break;
  }
  return false;
}

// Other copies' requests arrive here from the command channel. Activity and None do nothing.
void CGameDialog::OnPeerRequest(int request) {
  switch (static_cast<copies::PeerRequest>(request)) {
    case copies::PeerRequest::BossHide:
    case copies::PeerRequest::BossShow: {
      // Only the move towards the asked state: a window already there stays as it is.
      const bool hide = static_cast<copies::PeerRequest>(request) == copies::PeerRequest::BossHide;
      const game::HotKeyAction action = game::HotKeyDecision(shortcutTable, isVisible());
      // RunSlot is what a shown window does, hiding it, so it answers a hide request. The other
      // actions answer a show request; Nothing does nothing, since ApplyBossKey ignores it.
      if ((action == game::HotKeyAction::RunSlot) == hide) ApplyBossKey(action);
      break;
    }
    case copies::PeerRequest::BringUp:
      BringUpForQuestion();
      raise();
      activateWindow();
      break;
    case copies::PeerRequest::Activity:
    case copies::PeerRequest::None:
      break;
  }
}

// The game page and, when present, the chat window's page, the ones the boss key mutes and
// restores.
std::vector<CWebBrowser*> CGameDialog::SoundPages() const {
  std::vector<CWebBrowser*> pages;
  if (browser != nullptr) pages.push_back(browser);
  if (chatWindow != nullptr && chatWindow->browser != nullptr) pages.push_back(chatWindow->browser);
  return pages;
}

void CGameDialog::ListenForOutsideCommands() {
  // Only one channel is ever made, so repeated calls do nothing.
  if (commandChannel != nullptr) return;
  commandChannel = new GameCommandChannel(this);
  // The channel name comes from the profile slot, which gives each copy a name of its own.
  if (!commandChannel->Listen(GameCommandChannel::SlotName(LauncherProfileSlot()))) {
    qCInfo(lcGame) << "outside-command channel unavailable";
    return;
  }
  commandChannel->SetLastActivity(QDateTime::currentMSecsSinceEpoch());
  connect(commandChannel, &GameCommandChannel::Command, this, [this](int id) { OnCommand(id); });
  connect(commandChannel, &GameCommandChannel::PeerRequest, this,
          [this](int request) { OnPeerRequest(request); });
}
