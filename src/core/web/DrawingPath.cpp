#include "core/web/DrawingPath.h"

#include "core/net/WebAddress.h"

namespace drawing {
namespace {

constexpr std::string_view kSoftwareRenderers[] = {
    "llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer", "basic render driver",
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
  const std::string lower = net::AsciiLower(renderer);
  for (std::string_view name : kSoftwareRenderers)
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

Choice ChooseDrawingPath(std::string_view renderer, std::string_view override, bool webGl) {
  const bool software = IsSoftwareRenderer(renderer);
  const std::string wanted = net::AsciiLower(override);
  const std::string by =
      renderer.empty() ? std::string("an unknown OpenGL renderer") : Quoted(renderer);
  Choice choice;
  if (wanted == "software") {
    choice.path = Path::Software;
    choice.reason = std::string(kOverrideVariable) + "=software";
    if (webGl) choice.reason += " (no WebGL on this path)";
    return choice;
  }
  if (wanted == "opengl") {
    choice.webGlOnSoftwareGl = webGl && software;
    choice.reason = std::string(kOverrideVariable) + "=opengl";
  } else if (software && !webGl) {
    choice.path = Path::Software;
    choice.reason = by + " draws in software";
  } else if (software) {
    choice.webGlOnSoftwareGl = true;
    choice.reason = by + " draws in software, and the package turns WebGL on";
  } else {
    choice.reason = "OpenGL by " + by;
  }
  if (!wanted.empty() && wanted != "opengl")
    choice.reason += "; " + std::string(kOverrideVariable) + "=" + Quoted(override) +
                     " names no path (software, opengl)";
  return choice;
}

const char* PathName(Path path) { return path == Path::Software ? "software" : "OpenGL"; }

}  // namespace drawing
