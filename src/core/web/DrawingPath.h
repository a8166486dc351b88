#pragma once
// How the browser engine's frames reach the screen, chosen once at start-up from the machine's
// OpenGL renderer.
#include <string>
#include <string_view>

namespace drawing {

enum class Path {
  // The engine's frames go through Qt's OpenGL scene graph: the path for a graphics card.
  OpenGl,
  // Software compositing end to end, the frames painted straight into the window. On a renderer
  // that draws OpenGL on the CPU this is the cheap path: the OpenGL one would draw every frame a
  // second time, in software, and read it back.
  Software,
};

struct Choice {
  Path path = Path::OpenGl;
  // The engine refuses WebGL over software OpenGL (its block list); this lets it through.
  bool webGlOnSoftwareGl = false;
  // One line for the log: what was chosen and why.
  std::string reason;
};

// The environment variable that overrides the choice for support: "software" or "opengl".
inline constexpr const char kOverrideVariable[] = "LAUNCHER_DRAWING";

// True for renderers that draw OpenGL on the CPU: Mesa's llvmpipe, softpipe and swrast,
// SwiftShader, Microsoft's Basic Render Driver.
bool IsSoftwareRenderer(std::string_view renderer);

// The path for a machine whose OpenGL renderer is `renderer` (empty when it could not be asked).
// The support override `override` (the variable's value, empty when unset) comes first, then the
// package's `drawing` key; either names "software" or "opengl" (any case), else it is not
// taken. `webGl` is the package's WebGL key.
Choice ChooseDrawingPath(std::string_view renderer, std::string_view override,
                         std::string_view packageDrawing, bool webGl);

// True for the values the package's `drawing` key may have: empty, "software", "opengl".
bool IsPathName(std::string_view text);

const char* PathName(Path path);

}  // namespace drawing
