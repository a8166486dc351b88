#include <dlfcn.h>

#include <cstdlib>

#include "core/platform/Graphics.h"

namespace platform {

namespace {

// GLX and Xlib entry points, looked up at run time: the probe must also run where the OpenGL
// library itself is missing.
using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using DefaultScreenFn = int (*)(void*);
using FreeFn = int (*)(void*);
using QueryExtensionFn = int (*)(void*, int*, int*);
using ChooseFbConfigFn = void* (*)(void*, int, const int*, int*);

constexpr int kGlxRenderType = 0x8011;
constexpr int kGlxRgbaBit = 0x00000001;

}  // namespace

std::string MissingOpenGl() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return {};
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (x11 == nullptr) return {};
  auto openDisplay = reinterpret_cast<OpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
  auto closeDisplay = reinterpret_cast<CloseDisplayFn>(dlsym(x11, "XCloseDisplay"));
  auto defaultScreen = reinterpret_cast<DefaultScreenFn>(dlsym(x11, "XDefaultScreen"));
  auto xFree = reinterpret_cast<FreeFn>(dlsym(x11, "XFree"));
  if (!openDisplay || !closeDisplay || !defaultScreen || !xFree) return {};
  // The GLX library Qt's X11 OpenGL support links (the vendor-neutral one), else the classic
  // one. Kept loaded: it keeps hooks in Xlib for the rest of the process.
  void* gl = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (gl == nullptr) gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (gl == nullptr) return "libGLX.so.0, the OpenGL library";
  auto queryExtension = reinterpret_cast<QueryExtensionFn>(dlsym(gl, "glXQueryExtension"));
  auto chooseFbConfig = reinterpret_cast<ChooseFbConfigFn>(dlsym(gl, "glXChooseFBConfig"));
  if (!queryExtension || !chooseFbConfig) return "GLX in the OpenGL library";
  void* connection = openDisplay(nullptr);
  if (connection == nullptr) return {};
  std::string missing;
  int errorBase = 0;
  int eventBase = 0;
  if (!queryExtension(connection, &errorBase, &eventBase)) {
    missing = "GLX on the X server";
  } else {
    // The vendor-neutral GL library answers this only through a driver it could load.
    const int attributes[] = {kGlxRenderType, kGlxRgbaBit, 0};
    int count = 0;
    void* configs = chooseFbConfig(connection, defaultScreen(connection), attributes, &count);
    if (configs == nullptr || count <= 0)
      missing = "an OpenGL driver (Mesa's libGLX_mesa.so.0 or the graphics card's)";
    if (configs != nullptr) xFree(configs);
  }
  closeDisplay(connection);
  return missing;
}

}  // namespace platform
