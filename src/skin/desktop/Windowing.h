#pragma once
// What the window system lets the program's top-level windows do.
#include <QObject>

namespace platform {

// False where the compositor alone places top-level windows (Wayland): a window can neither
// choose its position nor keep a second top-level exactly over it.
bool TopLevelsPlaceThemselves();

// True on a Wayland connection.
bool OnWayland();

// Whether half-transparent pixels of a window blend with what lies below it: always under
// Wayland, on X11 only while a compositing manager runs (without one the X server shows a
// window's premultiplied colours as they are, darkened). Changed() follows a compositing
// manager that starts or stops.
class BlendWatch : public QObject {
  Q_OBJECT

 public:
  // The application's one watch, made on first use.
  static BlendWatch* Instance();
  ~BlendWatch() override;
  bool Blends() const { return blends; }

 signals:
  void Changed(bool blends);

 private:
  explicit BlendWatch(QObject* parent);
  void Check();
  class Filter;
  bool blends = true;
  Filter* filter = nullptr;
};

}  // namespace platform
