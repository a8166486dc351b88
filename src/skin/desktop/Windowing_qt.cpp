/*
 * Reports what the window system allows top-level windows and tracks whether half-transparent
 * pixels blend. BlendWatch is made once, as a child of the application object. On X11 it puts a
 * Filter on Qt's own xcb connection, which looks up XFixes' first event code and the
 * _NET_WM_CM_S<screen> atom. Each such XFixes event makes the watch ask for the selection owner
 * again and emit Changed only when the answer flips. Under Wayland, or with no X11 connection, no
 * filter exists and Blends stays true.
 */
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <cstdlib>
#include <string>

#include "skin/desktop/Windowing.h"

namespace platform {

// A prefix test, so any platform name beginning with "wayland" counts.
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool TopLevelsPlaceThemselves() { return !OnWayland(); }

namespace {

xcb_connection_t* X11Connection() {
  // Null before the application object exists, or when Qt is not on its xcb platform.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr);
  // A failed intern gives XCB_ATOM_NONE, which Owned reads as no compositing manager.
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs. Qt's X11
// connection listens for that selection's changes (XFixes selection events); the filter sees
// them on their way and asks for the owner again.
class BlendWatch::Filter : public QAbstractNativeEventFilter {
 public:
  Filter(BlendWatch* watch, xcb_connection_t* connection) : watch(watch), connection(connection) {
    xcb_query_extension_reply_t* xfixes = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, 6, "XFIXES"), nullptr);
    // SelectionNotify is XFixes' event at offset 0. Without the extension selectionNotify stays -1
    // and the filter ignores every event.
    if (xfixes != nullptr && xfixes->present) selectionNotify = xfixes->first_event;
    std::free(xfixes);
    // Takes the screen from DISPLAY: ":0.1" gives "1", so the atom is _NET_WM_CM_S1. In "a.b:0"
    // the dot comes before the colon, so the screen stays "0". A DISPLAY with no colon also keeps
    // "0", since npos is never below the dot.
    const char* display = std::getenv("DISPLAY");
    std::string screen = "0";
    if (display != nullptr) {
      const std::string name(display);
      const std::size_t dot = name.rfind('.');
      if (dot != std::string::npos && name.find(':') < dot) screen = name.substr(dot + 1);
    }
    selection = Atom(connection, "_NET_WM_CM_S" + screen);
  }

  bool Owned() const {
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    // A missing reply counts as no owner.
    const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    // Always returns false, so Qt still handles every event itself.
    if (selectionNotify < 0 || type != QByteArrayLiteral("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == selectionNotify) watch->Check();
    return false;
  }

 private:
  BlendWatch* watch;
  xcb_connection_t* connection;
  xcb_atom_t selection = XCB_ATOM_NONE;
  int selectionNotify = -1;  // XFixes' SelectionNotify event code (its first event)
};

// The QPointer goes null if the application deletes the watch, and the next call builds a new one.
// Before the application object exists this returns null.
BlendWatch* BlendWatch::Instance() {
  static QPointer<BlendWatch> watch;
  if (watch.isNull() && qGuiApp != nullptr) watch = new BlendWatch(qGuiApp);
  return watch.data();
}

BlendWatch::BlendWatch(QObject* parent) : QObject(parent) {
  xcb_connection_t* connection = OnWayland() ? nullptr : X11Connection();
  if (connection == nullptr) return;
  filter = new Filter(this, connection);
  qGuiApp->installNativeEventFilter(filter);
  blends = filter->Owned();
}

BlendWatch::~BlendWatch() {
  if (filter == nullptr) return;
  // The filter is removed before it is deleted, so Qt never calls into a freed filter.
  if (qGuiApp != nullptr) qGuiApp->removeNativeEventFilter(filter);
  delete filter;
}

void BlendWatch::Check() {
  const bool now = filter != nullptr && filter->Owned();
  // Changed fires only on a real flip, not on every XFixes event.
  if (now == blends) return;
  blends = now;
  emit Changed(blends);
}

}  // namespace platform
