#pragma once
// How the browser engine draws: chosen once, before the engine starts, from the OpenGL renderer
// of the display, and logged (category launcher.drawing).
#include "core/web/DrawingPath.h"

namespace web {

// The OpenGL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty when no OpenGL
// context could be made current. Needs the application object.
std::string OpenGlRenderer();

// Chooses the path for this machine (LAUNCHER_DRAWING overrides it), sets it up for the engine
// and logs it; `packageDrawing` and `webGl` are the package's drawing and WebGL keys. Call before
// the first page or profile is made; later calls return the first choice.
drawing::Choice SetUpEngineDrawing(const std::string& packageDrawing, bool webGl);

}  // namespace web
