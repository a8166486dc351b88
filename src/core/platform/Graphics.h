#pragma once
// Whether the machine can draw with OpenGL, asked before the browser engine starts: the engine
// cannot run without an OpenGL context and ends the process when it gets none.
#include <string>

namespace platform {

// What the X11 display named by DISPLAY lacks to give the program an OpenGL context, in a few
// words ("libGLX.so.0, the OpenGL library", or "an OpenGL driver (Mesa's libGLX_mesa.so.0 or
// the graphics card's)"); empty when a context can be made, and when no display can be opened
// (that is reported where the windows are brought up).
std::string MissingOpenGl();

}  // namespace platform
