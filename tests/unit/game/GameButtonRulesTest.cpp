/*
 * Checks the button rules against fixed tables: what each button type does on a click or a
 * shortcut, how menus and outside commands map to operations, which picture a button uses and how
 * it is cut into its three images, and where buttons and their check boxes are placed. It also
 * checks how the shortcut table is built from button and menu records, how function keys and the
 * hot key read that table, the key filter of the game window, and how the chat button is resized
 * to fit a name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameRulesTestSupport.h"
#include "core/game/GameButtonRules.h"

using namespace game;
using namespace gamerules_test;

// ---------------------------------------------------------------------------------------------
// Game buttons

TEST(ButtonTypes, Table) {
  // One row per button type gives the expected click and shortcut operations, draw mode, hidden
  // start and link flag; the rows for 0 and -3 check that types outside the table fall back to no
  // operation and defaults.
  const struct {
    int type;
    Operation click, shortcut;
    int drawMode;
    bool hidden, link;
  } cases[] = {
      {1, Operation::OpenLink, Operation::None, 0, false, true},
      {2, Operation::None, Operation::None, 0, false, false},
      {5, Operation::CloseChatAndConfirmRestart, Operation::CloseChatAndConfirmRestart, 0, false,
       false},
      {6, Operation::FillWorkArea, Operation::FillWorkArea, 0, false, false},
      {7, Operation::Minimize, Operation::Minimize, 0, false, false},
      {8, Operation::MinimizeToTray, Operation::MinimizeToTray, 0, false, false},
      {9, Operation::None, Operation::None, 0, false, false},
      {10, Operation::RestoreNormal, Operation::RestoreNormal, 0, false, false},
      {11, Operation::ToggleFullScreen, Operation::ToggleFullScreen, 0, false, false},
      {12, Operation::OpenLink, Operation::None, 0, false, true},
      {13, Operation::None, Operation::None, 1, true, false},
      {14, Operation::OpenChatWindow, Operation::None, 1, true, false},
      {15, Operation::ReloadGamePage, Operation::None, 0, false, false},
      {16, Operation::ConfirmClearCache, Operation::None, 0, false, false},
      {17, Operation::None, Operation::None, 0, false, false},
      {18, Operation::None, Operation::None, 0, false, false},
      {0, Operation::None, Operation::None, 0, false, false},
      {-3, Operation::None, Operation::None, 0, false, false},
  };
  for (const auto& c : cases) {
    // The id is derived as 180 plus the type for every row, including out-of-range types, so type
    // -3 gives 177.
    EXPECT_EQ(ButtonIdForType(c.type), 180 + c.type);
    EXPECT_EQ(ButtonClickOperation(c.type), c.click) << c.type;
    EXPECT_EQ(ButtonShortcutOperation(c.type), c.shortcut) << c.type;
    EXPECT_EQ(ButtonDrawMode(c.type), c.drawMode) << c.type;
    EXPECT_EQ(ButtonStartsHidden(c.type), c.hidden) << c.type;
    EXPECT_EQ(ButtonHasLink(c.type), c.link) << c.type;
  }
}

TEST(ButtonTypes, MenusAndOutsideCommands) {
  EXPECT_EQ(MenuShortcutOperation(1), Operation::ConfirmRestart);
  EXPECT_EQ(MenuShortcutOperation(2), Operation::ConfirmClearCache);
  EXPECT_EQ(MenuShortcutOperation(3), Operation::ToggleFullScreen);
  EXPECT_EQ(MenuShortcutOperation(0), Operation::None);
  EXPECT_EQ(MenuShortcutOperation(4), Operation::None);

  // The outside commands 1526 to 1530 are consecutive values, and 1529 maps to nothing even though
  // its neighbours do.
  EXPECT_EQ(OutsideCommandOperation(1526), Operation::ConfirmRestart);
  EXPECT_EQ(OutsideCommandOperation(1527), Operation::ConfirmClearCache);
  EXPECT_EQ(OutsideCommandOperation(1528), Operation::ToggleFullScreen);
  EXPECT_EQ(OutsideCommandOperation(1529), Operation::None);
  EXPECT_EQ(OutsideCommandOperation(1530), Operation::MinimizeToTray);
  // Setting bit 16 makes the value differ from 1526, so only an exact match selects an operation.
  EXPECT_EQ(OutsideCommandOperation(1526 | (1 << 16)), Operation::None);  // a notification code
  EXPECT_EQ(OutsideCommandOperation(186), Operation::None);
}

// The button's image number is one-based: 2 picks pictures[1], while 0, negative numbers and
// numbers past the list's size give null.
TEST(Buttons, PictureAndImages) {
  const std::vector<GamePicItem> pictures = {Pic(0, 0, 1, 1), Pic(10, 20, 30, 16, 2)};
  GameButtonItem b = Button(6, -60);
  for (int image : {0, -1, 3, 100}) {
    b.image = image;
    EXPECT_EQ(ButtonPicture(b, pictures), nullptr) << image;
  }
  b.image = 2;
  ASSERT_EQ(ButtonPicture(b, pictures), &pictures[1]);
  const auto images = ButtonImageSources(pictures[1]);
  // Each image is width by height at the picture's origin, and the next one starts height plus
  // interval lower: 20 + 16 + 2 = 38, then 38 + 16 + 2 = 56.
  EXPECT_EQ(images[0], (Rect{10, 20, 40, 36}));  // normal
  EXPECT_EQ(images[1], (Rect{10, 38, 40, 54}));  // pressed, `interval` below
  EXPECT_EQ(images[2], (Rect{10, 56, 40, 72}));  // hovered
}

TEST(Buttons, CreatedAndPlacedRectangles) {
  const GamePicItem p = Pic(0, 0, 24, 18);
  const Rect work{0, 40, 1920, 1080};
  // A negative x is measured from the work area's right edge and y from its top: 1920 - 60 = 1860
  // and 40 + 5 = 45, with the picture's 24 x 18 giving the size.
  EXPECT_EQ(InitialButtonRect(Button(6, -60, 5), p, work), (Rect{1860, 45, 1884, 63}));
  // Type 13 takes its own x, not an offset from the right.
  EXPECT_EQ(InitialButtonRect(Button(13, 300, 5), p, work), (Rect{300, 45, 324, 63}));
  // The check box is 15 wide, ends 5 left of the button (1855 = 1860 - 5) and keeps the button's
  // top and bottom.
  EXPECT_EQ(InitialCheckBoxRect(Rect{1860, 45, 1884, 63}), (Rect{1840, 45, 1855, 63}));

  // Only the left edge width (5), the right edge width (8) and the top band height (30) are set
  // here; the button's y is not shifted by the band.
  const FrameSizes s = Sizes({0, 0, 0, 5, 8, 0, 0, 0}, {0, 30, 0, 0, 0, 0, 0, 0});
  const GameButtonItem fill = Button(6, -60, 4, 0, 24, 18);
  // In the normal state, a right-measured button also moves left by the right edge width: 1000 -
  // 60 - 8 = 932; with the flag set it is placed at 1000 - 60 = 940.
  EXPECT_EQ(PlacedButtonRect(fill, 1000, s, false), (Rect{932, 4, 956, 22}));
  EXPECT_EQ(PlacedButtonRect(fill, 1000, s, true), (Rect{940, 4, 964, 22}));
  const GameButtonItem name = Button(13, 300, 4, 0, 24, 18);
  // A type 13 button moves right by the left edge width in the normal state (300 + 5 = 305) and
  // stays at its own x otherwise.
  EXPECT_EQ(PlacedButtonRect(name, 1000, s, false), (Rect{305, 4, 329, 22}));
  EXPECT_EQ(PlacedButtonRect(name, 1000, s, true), (Rect{300, 4, 324, 22}));
  // The placed check box is 14 x 14: it ends 6 left of the button, starts 20 left, and is inset 3
  // from the top and 1 from the bottom.
  EXPECT_EQ(PlacedCheckBoxRect(Rect{932, 4, 956, 22}), (Rect{912, 7, 926, 21}));
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

TEST(Shortcuts, LaterTypesAndMenusWin) {
  // Types 5 and 10 on F3: type 10 comes later in the order.
  const std::vector<GameButtonItem> buttons = {
      Button(10, 0, 0, 3), Button(5, 0, 0, 3),  Button(8, 0, 0, 9),  Button(1, 0, 0, 4),
      Button(6, 0, 0, 0),  Button(7, 0, 0, 13), Button(11, 0, 0, 12)};
  // Buttons alone: the type order, not the record order, settles slot 3. Link type 1 binds
  // nothing, and shortCut values 0 and 13 fall outside the slots 1 to 12 that are bound.
  ShortcutTable t = BuildShortcutTable(buttons, {});
  EXPECT_EQ(t[3], Operation::RestoreNormal);
  EXPECT_EQ(t[9], Operation::MinimizeToTray);
  EXPECT_EQ(t[4], Operation::None);  // link buttons bind nothing
  EXPECT_EQ(t[12], Operation::ToggleFullScreen);
  EXPECT_EQ(t[0], Operation::None);  // shortCut 0 and 13 bind nothing

  // Menus are applied after buttons, so menu type 2 replaces the button's operation on slot 3.
  // Menu type 4 maps to nothing and leaves slot 12 as the buttons set it.
  t = BuildShortcutTable(buttons, {Menu(2, 3), Menu(4, 12), Menu(3, 5)});
  EXPECT_EQ(t[3], Operation::ConfirmClearCache);
  EXPECT_EQ(t[5], Operation::ToggleFullScreen);
  EXPECT_EQ(t[12], Operation::ToggleFullScreen);  // menu type 4 binds nothing, keeps the slot

  // Menu order 2, 1, 3: type 3 wins a shared slot, whatever the record order.
  t = BuildShortcutTable({}, {Menu(3, 1), Menu(1, 1), Menu(2, 1)});
  EXPECT_EQ(t[1], Operation::ToggleFullScreen);
  // Among records of one type the later record wins.
  t = BuildShortcutTable({Button(6, 0, 0, 2), Button(6, 0, 0, 2)}, {Menu(1, 2), Menu(1, 7)});
  // On slot 2 the menu's ConfirmRestart replaces the FillWorkArea bound by the type 6 buttons.
  EXPECT_EQ(t[2], Operation::ConfirmRestart);
  EXPECT_EQ(t[7], Operation::ConfirmRestart);
}

TEST(Shortcuts, FunctionKeys) {
  ShortcutTable t;
  t.fill(Operation::None);
  t[3] = Operation::RestoreNormal;
  t[9] = Operation::MinimizeToTray;
  // Key codes 0x70 to 0x7B map to slots 1 to 12, and every other code gives 0.
  EXPECT_EQ(FunctionKeySlot(0x70), 1);
  EXPECT_EQ(FunctionKeySlot(0x7B), 12);
  EXPECT_EQ(FunctionKeySlot(0x6F), 0);
  EXPECT_EQ(FunctionKeySlot(0x7C), 0);  // F13
  EXPECT_EQ(FunctionKeyOperation(t, 0x72), Operation::RestoreNormal);
  // Slot 9 is bound in the table, yet the function key path returns nothing for it.
  EXPECT_EQ(FunctionKeyOperation(t, 0x78), Operation::None);  // F9 belongs to the hot key
  EXPECT_EQ(FunctionKeyOperation(t, 0x74), Operation::None);  // F5 unbound
  // A key outside the function key range finds no slot and gives no operation.
  EXPECT_EQ(FunctionKeyOperation(t, 'D'), Operation::None);
}

// The twelve function keys are consumed whatever the chat flag. Key 0x0D goes to the base handler
// only when chat is noted, 0x1B is never consumed, and ordinary keys and 0x7C reach the base
// handler.
TEST(Keys, GameWindowFilter) {
  const struct {
    int key;
    bool chatNoted;
    KeyDecision decision;
  } cases[] = {
      {0x70, false, KeyDecision::Consumed},    {0x74, false, KeyDecision::Consumed},
      {0x78, false, KeyDecision::Consumed},    {0x7B, true, KeyDecision::Consumed},
      {0x0D, false, KeyDecision::NotConsumed}, {0x0D, true, KeyDecision::Base},
      {0x1B, false, KeyDecision::NotConsumed}, {0x1B, true, KeyDecision::NotConsumed},
      {'A', false, KeyDecision::Base},         {0x7C, false, KeyDecision::Base},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameKeyFilter(c.key, c.chatNoted), c.decision) << c.key << " " << c.chatNoted;
}

// ---------------------------------------------------------------------------------------------
// Hot key

TEST(HotKey, RunsItsSlotOrShowsTheWindow) {
  ShortcutTable t;
  t.fill(Operation::None);
  // With the flag true, the result depends on whether the hot key slot is bound. With it false,
  // the window is shown from the tray whether or not the slot is bound.
  EXPECT_EQ(HotKeyDecision(t, true), HotKeyAction::Nothing);
  EXPECT_EQ(HotKeyDecision(t, false), HotKeyAction::ShowFromTray);
  t[kHotKeySlot] = Operation::MinimizeToTray;
  EXPECT_EQ(HotKeyDecision(t, true), HotKeyAction::RunSlot);
  EXPECT_EQ(HotKeyDecision(t, false), HotKeyAction::ShowFromTray);
}

// ---------------------------------------------------------------------------------------------
// GM chat button

TEST(Chat, ButtonFitsTheGmNameWithoutCoveringItsNeighbours) {
  // The chat button's right edge, -100 + 30 = -70, stays fixed while its left side moves with the
  // caption width.
  GameButtonItem chat = Button(kTypeGmChat, -100, 2, 0, 30, 20);  // right edge at -70
  const std::vector<Rect> none;
  const std::vector<Rect> left = {Rect{-160, 2, -130, 22}};      // ends 30 left of the chat
  const std::vector<Rect> otherRow = {Rect{-160, 40, -80, 60}};  // below: not a neighbour
  const std::vector<Rect> right = {Rect{-60, 2, -30, 22}};       // right of it: never limits
  // The caption width becomes the new width unless a neighbour on the same row lies to the left.
  // In that case the button stops at the neighbour's right edge: for caption 90 it stops at -130,
  // giving width -70 - (-130) = 60.
  const struct {
    int caption;
    const std::vector<Rect>* others;
    int x, width;
  } cases[] = {
      {48, &none, -118, 48},      // grows 18 to the left, right edge kept
      {12, &none, -82, 12},       // a short name narrows it
      {48, &left, -118, 48},      // room enough before the neighbour
      {90, &left, -130, 60},      // stops at the neighbour's right edge
      {90, &otherRow, -160, 90},  // a button in other rows does not stop it
      {90, &right, -160, 90},
  };
  for (const auto& c : cases) {
    const ChatButtonFit fit = FitChatButton(chat, c.caption, *c.others);
    EXPECT_EQ(fit.x, c.x) << c.caption;
    EXPECT_EQ(fit.width, c.width) << c.caption;
    EXPECT_EQ(fit.x + fit.width, -70);
  }
  // A second naming starts from the fitted record and keeps the same right edge.
  const ChatButtonFit first = FitChatButton(chat, 48, none);
  // The fitted x and width are written back so that the second fit starts from the resized record.
  chat.x = first.x;
  chat.width = first.width;
  const ChatButtonFit second = FitChatButton(chat, 20, none);
  EXPECT_EQ(second.x + second.width, -70);
  EXPECT_EQ(second.width, 20);
}
