#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "skin/desktop/GlobalShortcut.h"

namespace platform {

namespace {

// The lock modifiers a grab must ignore: Caps Lock, Num Lock (Mod2) and both.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

bool WaylandSession() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return type != nullptr && std::strcmp(type, "wayland") == 0;
}

xcb_keycode_t KeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
  if (reply == nullptr) return 0;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
  const int perCode = reply->keysyms_per_keycode;
  xcb_keycode_t found = 0;
  for (int code = 0; code < count && found == 0; ++code) {
    for (int column = 0; column < perCode && column < 2; ++column) {
      if (symbols[code * perCode + column] == keysym) {
        found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        break;
      }
    }
  }
  std::free(reply);
  return found;
}

// A key grab on the X display's root window through a connection of its own, read when that
// connection's descriptor turns readable. Not in a Wayland session: its X server sees only the
// keys of X clients.
class X11Shortcut : public GlobalShortcut {
 public:
  using GlobalShortcut::GlobalShortcut;
  ~X11Shortcut() override { Unregister(); }

  bool IsRegistered() const override { return connection != nullptr; }

  void Unregister() override {
    // The notifier goes first, before its descriptor is closed.
    delete notifier;
    notifier = nullptr;
    if (connection == nullptr) return;
    for (std::uint16_t lockVariant : kLockVariants)
      xcb_ungrab_key(connection, keycode, root, mask | lockVariant);
    xcb_flush(connection);
    xcb_disconnect(connection);
    connection = nullptr;
  }

 protected:
  void Start(unsigned modifiers, char key) override {
    if (!Grab(modifiers, key) || xcb_get_file_descriptor(connection) < 0) {
      Unregister();
      emit Unavailable(QStringLiteral("no X11 display, or another program holds the key"));
      return;
    }
    notifier =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
      for (int presses = TakePresses(); presses > 0; --presses) emit Activated();
    });
  }

 private:
  bool Grab(unsigned modifiers, char key);
  // Reads what has arrived: the number of presses of the combination since the last call.
  int TakePresses();

  xcb_connection_t* connection = nullptr;  // set while the combination is held
  xcb_window_t root = 0;
  xcb_keycode_t keycode = 0;
  std::uint16_t mask = 0;
  QSocketNotifier* notifier = nullptr;  // child of this object
};

bool X11Shortcut::Grab(unsigned modifiers, char key) {
  if (WaylandSession()) return false;
  const unsigned char letter = static_cast<unsigned char>(key);
  if (!std::isalnum(letter)) return false;

  int screenNumber = 0;
  xcb_connection_t* display = xcb_connect(nullptr, &screenNumber);
  if (display == nullptr || xcb_connection_has_error(display) != 0) {
    if (display != nullptr) xcb_disconnect(display);
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    xcb_disconnect(display);
    return false;
  }
  // Latin letters' keysyms are their lower-case character codes, digits their own.
  const xcb_keycode_t code = KeycodeOf(display, static_cast<xcb_keysym_t>(std::tolower(letter)));
  if (code == 0) {
    xcb_disconnect(display);
    return false;
  }
  std::uint16_t grabMask = 0;
  if (modifiers & kAlt) grabMask |= XCB_MOD_MASK_1;
  if (modifiers & kControl) grabMask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kShift) grabMask |= XCB_MOD_MASK_SHIFT;

  const xcb_window_t rootWindow = screens.data->root;
  std::vector<xcb_void_cookie_t> cookies;
  for (std::uint16_t lockVariant : kLockVariants)
    cookies.push_back(xcb_grab_key_checked(display, 1, rootWindow, grabMask | lockVariant, code,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  bool taken = false;
  for (const xcb_void_cookie_t& cookie : cookies) {
    if (xcb_generic_error_t* error = xcb_request_check(display, cookie)) {
      taken = true;
      std::free(error);
    }
  }
  if (taken) {  // another client holds the combination: release what was got and give up
    for (std::uint16_t lockVariant : kLockVariants)
      xcb_ungrab_key(display, code, rootWindow, grabMask | lockVariant);
    xcb_flush(display);
    xcb_disconnect(display);
    return false;
  }
  connection = display;
  root = rootWindow;
  keycode = code;
  mask = grabMask;
  return true;
}

int X11Shortcut::TakePresses() {
  if (connection == nullptr) return 0;
  int presses = 0;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
      if (press->detail == keycode) ++presses;
    }
    std::free(event);
  }
  return presses;
}

}  // namespace

GlobalShortcut* CreateX11Shortcut(QObject* parent) { return new X11Shortcut(parent); }

}  // namespace platform
