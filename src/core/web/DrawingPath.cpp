/*
 * Decides whether web content is drawn through OpenGL or in software, from the OpenGL renderer's
 * name, an override variable and the package's drawing setting. It also builds a readable reason
 * for the log. The override beats the package; when neither names "software" or "opengl", the
 * renderer name decides.
 */
#include "core/web/DrawingPath.h"

#include "core/net/WebAddress.h"

namespace drawing {
namespace {

constexpr std::string_view kSoftwareRenderers[] = {
    "llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer", "basic render driver",
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool NamesPath(const std::string& lower) { return lower == "software" || lower == "opengl"; }

}  // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
  const std::string lower = net::AsciiLower(renderer);
  // Substring match on the lower-cased name, so a renderer string containing "LLVMpipe" anywhere
  // counts as software.
  for (std::string_view name : kSoftwareRenderers)
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

// Empty counts as valid, so an unset setting is accepted.
bool IsPathName(std::string_view text) { return text.empty() || NamesPath(net::AsciiLower(text)); }

Choice ChooseDrawingPath(std::string_view renderer, std::string_view override,
                         std::string_view packageDrawing, bool webGl) {
  const bool software = IsSoftwareRenderer(renderer);
  const std::string byOverride = net::AsciiLower(override);
  const std::string byPackage = net::AsciiLower(packageDrawing);
  Choice choice;
  std::string wanted;
  if (NamesPath(byOverride)) {
    wanted = byOverride;
    choice.reason = std::string(kOverrideVariable) + "=" + wanted;
  } else if (NamesPath(byPackage)) {
    wanted = byPackage;
    choice.reason = "the package's drawing=" + wanted;
  }
  if (wanted == "software") {
    choice.path = Path::Software;
    if (webGl) choice.reason += " (no WebGL on this path)";
  } else if (wanted == "opengl") {
    // A forced opengl keeps the default path and only flags WebGL running on a software renderer.
    choice.webGlOnSoftwareGl = webGl && software;
  } else {
    const std::string by =
        renderer.empty() ? std::string("an unknown OpenGL renderer") : Quoted(renderer);
    if (software && !webGl) {
      choice.path = Path::Software;
      choice.reason = by + " draws in software";
    } else if (software) {
      choice.webGlOnSoftwareGl = true;
      choice.reason = by + " draws in software, and the package turns WebGL on";
    } else {
      choice.reason = "OpenGL by " + by;
    }
  }
  // An unrecognised override is reported but ignored. Example: "vulkan" leaves the package or
  // renderer to decide and adds a note to the reason.
  if (!byOverride.empty() && !NamesPath(byOverride))
    choice.reason += "; " + std::string(kOverrideVariable) + "=" + Quoted(override) +
                     " names no path (software, opengl)";
  return choice;
}

const char* PathName(Path path) { return path == Path::Software ? "software" : "OpenGL"; }

}  // namespace drawing
