/*
 * Maps game buttons, menu items, outside commands and function keys to Operations, and computes
 * where buttons and their check boxes go. BuildShortcutTable binds slots 1 to 12 from the button
 * and menu records. FunctionKeyOperation and HotKeyDecision then read that table. FitChatButton
 * narrows the chat button towards its fixed right edge so it does not reach over buttons on its
 * left.
 */
#include "core/game/GameButtonRules.h"

#include <algorithm>
#include <limits>

namespace game {

// ---------------------------------------------------------------------------------------------
// Game buttons

Operation ButtonClickOperation(int type) {
  switch (type) {
    case kTypeLink:
    case kTypePageLink:
      return Operation::OpenLink;
    case kTypeClose:
      return Operation::CloseChatAndConfirmRestart;
    case kTypeFill:
      return Operation::FillWorkArea;
    case kTypeMinimise:
      return Operation::Minimize;
    case kTypeTray:
      return Operation::MinimizeToTray;
    case kTypeRestore:
      return Operation::RestoreNormal;
    case kTypeFullScreen:
      return Operation::ToggleFullScreen;
    case kTypeGmChat:
      return Operation::OpenChatWindow;
    case kTypeReload:
      return Operation::ReloadGamePage;
    case kTypeClearCache:
      return Operation::ConfirmClearCache;
    default:
      return Operation::None;
  }
}

Operation ButtonShortcutOperation(int type) {
  // Only window-state buttons can be reached by shortcut; link, chat, reload and cache buttons
  // give None.
  switch (type) {
    case kTypeClose:
    case kTypeFill:
    case kTypeMinimise:
    case kTypeTray:
    case kTypeRestore:
    case kTypeFullScreen:
      return ButtonClickOperation(type);
    default:
      return Operation::None;
  }
}

Operation MenuShortcutOperation(int type) {
  switch (type) {
    case 1:
      return Operation::ConfirmRestart;
    case 2:
      return Operation::ConfirmClearCache;
    case 3:
      return Operation::ToggleFullScreen;
    default:
      return Operation::None;
  }
}

Operation OutsideCommandOperation(int commandId) {
  switch (commandId) {
    case kCommandRestart:
      return Operation::ConfirmRestart;
    case kCommandClearCache:
      return Operation::ConfirmClearCache;
    case kCommandFullScreen:
      return Operation::ToggleFullScreen;
    case kCommandTray:
      return Operation::MinimizeToTray;
    default:
      return Operation::None;
  }
}

int OutsideCommandFromLine(std::string_view text) {
  // Takes one to five digits, with leading spaces or tabs and trailing spaces or line ends
  // allowed. Anything else, or an id with no operation, returns 0.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' '))
    --end;
  if (begin == end || end - begin > 5) return 0;
  int id = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    id = id * 10 + (text[i] - '0');
  }
  return OutsideCommandOperation(id) == Operation::None ? 0 : id;
}

int ButtonDrawMode(int type) { return (type == kTypeUserName || type == kTypeGmChat) ? 1 : 0; }

bool ButtonStartsHidden(int type) { return type == kTypeUserName || type == kTypeGmChat; }

bool ButtonHasLink(int type) { return type == kTypeLink || type == kTypePageLink; }

Rect InitialButtonRect(const GameButtonItem& record, const GamePicItem& picture, const Rect& work) {
  // Other buttons are offset from the work area's right edge; the user-name button keeps its x as
  // given.
  const int x = record.type == kTypeUserName ? record.x : work.right + record.x;
  return RectOfSize(x, work.top + record.y, picture.width, picture.height);
}

Rect InitialCheckBoxRect(const Rect& buttonRect) {
  // A box 20 to 5 units left of the button, as tall as the button.
  return Rect{buttonRect.left - 20, buttonRect.top, buttonRect.left - 5, buttonRect.bottom};
}

Rect PlacedButtonRect(const GameButtonItem& record, int windowWidth, const FrameSizes& sizes,
                      bool maximized) {
  const int x = record.type == kTypeUserName
                    ? record.x + (maximized ? 0 : sizes.W(4))
                    : windowWidth + record.x - (maximized ? 0 : sizes.W(5));
  return RectOfSize(x, record.y, record.width, record.height);
}

Rect PlacedCheckBoxRect(const Rect& placedButton) {
  // A 14 by 14 box placed 20 units left of the placed button and 3 down.
  return RectOfSize(placedButton.left - 20, placedButton.top + 3, 14, 14);
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

ShortcutTable BuildShortcutTable(const std::vector<GameButtonItem>& buttons,
                                 const std::vector<MenuItem>& menus) {
  ShortcutTable table;
  table.fill(Operation::None);
  auto bind = [&table](int shortCut, Operation operation) {
    if (shortCut >= 1 && shortCut <= 12) table[shortCut] = operation;
  };
  // Later bindings overwrite earlier ones on the same slot, so menu items win over buttons.
  // Example: a close button and menu type 1 both on slot 5 leave ConfirmRestart. Slots outside 1
  // to 12 are ignored.
  for (int type : {kTypeClose, kTypeTray, kTypeFullScreen, kTypeMinimise, kTypeFill, kTypeRestore})
    for (const GameButtonItem& b : buttons)
      if (b.type == type) bind(b.shortCut, ButtonShortcutOperation(type));
  for (int type : {2, 1, 3})
    for (const MenuItem& m : menus)
      if (m.type == type) bind(m.shortCut, MenuShortcutOperation(type));
  return table;
}

int FunctionKeySlot(int virtualKey) {
  // Relies on F1 to F12 being consecutive codes: F1 gives slot 1, F12 gives 12, and any other key
  // gives 0.
  return (virtualKey >= kKeyF1 && virtualKey <= kKeyF12) ? virtualKey - (kKeyF1 - 1) : 0;
}

Operation FunctionKeyOperation(const ShortcutTable& table, int virtualKey) {
  const int slot = FunctionKeySlot(virtualKey);
  // F9 never runs a table operation, even when something is bound to its slot.
  if (slot == 0 || virtualKey == kKeyF9) return Operation::None;
  return table[slot];
}

KeyDecision GameKeyFilter(int virtualKey, bool chatNotedReturn) {
  // Function keys are always consumed. Return goes to the base handler only when the chat noted
  // it, and Escape is left unconsumed.
  if (FunctionKeySlot(virtualKey) != 0) return KeyDecision::Consumed;
  if (virtualKey == kKeyReturn)
    return chatNotedReturn ? KeyDecision::Base : KeyDecision::NotConsumed;
  if (virtualKey == kKeyEscape) return KeyDecision::NotConsumed;
  return KeyDecision::Base;
}

HotKeyAction HotKeyDecision(const ShortcutTable& table, bool windowVisible) {
  // A hidden window is shown whatever the table holds; otherwise the hot-key slot's binding
  // decides.
  if (!windowVisible) return HotKeyAction::ShowFromTray;
  return table[kHotKeySlot] != Operation::None ? HotKeyAction::RunSlot : HotKeyAction::Nothing;
}

// ---------------------------------------------------------------------------------------------
// GM chat button

ChatButtonFit FitChatButton(const GameButtonItem& record, int captionWidth,
                            const std::vector<Rect>& others) {
  const Rect own = ButtonRecordRect(record);
  // Repeated namings keep the same right edge: each fit starts from the current record.
  int leftLimit = std::numeric_limits<int>::min();
  // The nearest button that overlaps the chat button's rows and ends at or left of its right edge
  // sets the limit. Example: own right 500, others ending at 380 and 420, caption 150: width 80,
  // left 420.
  for (const Rect& other : others) {
    const bool sameRows = other.top < own.bottom && own.top < other.bottom;
    if (sameRows && other.right <= own.right && other.left < own.right)
      leftLimit = std::max(leftLimit, other.right);
  }
  // A negative caption width becomes 0; with no limiting button, the caption width is used
  // unchanged.
  int width = std::max(0, captionWidth);
  if (leftLimit != std::numeric_limits<int>::min()) width = std::min(width, own.right - leftLimit);
  return ChatButtonFit{own.right - width, width};
}

Rect ButtonRecordRect(const GameButtonItem& record) {
  return RectOfSize(record.x, record.y, record.width, record.height);
}

}  // namespace game
