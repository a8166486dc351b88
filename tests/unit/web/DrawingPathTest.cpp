// The drawing path chosen from the OpenGL renderer, the support override and the WebGL key.
#include <gtest/gtest.h>

#include "core/web/DrawingPath.h"

namespace {

using drawing::ChooseDrawingPath;
using drawing::Path;

constexpr const char kLlvmpipe[] = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char kCard[] = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

TEST(DrawingPath, SoftwareRenderers) {
  for (const char* renderer :
       {kLlvmpipe, "Gallium 0.4 on softpipe", "Software Rasterizer", "swrast", "Google SwiftShader",
        "Microsoft Basic Render Driver", "LLVMPIPE (LLVM 11)"})
    EXPECT_TRUE(drawing::IsSoftwareRenderer(renderer)) << renderer;
  for (const char* renderer : {kCard, "NVIDIA GeForce GTX 1050/PCIe/SSE2",
                               "AMD Radeon RX 580 (radeonsi, polaris10)", "virgl", ""})
    EXPECT_FALSE(drawing::IsSoftwareRenderer(renderer)) << renderer;
}

struct PathCase {
  const char* renderer;
  const char* override;
  const char* package;
  bool webGl;
  Path path;
  bool webGlOnSoftwareGl;
  const char* reason;
};

class DrawingPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DrawingPathTest, Chooses) {
  const PathCase& c = GetParam();
  const drawing::Choice choice = ChooseDrawingPath(c.renderer, c.override, c.package, c.webGl);
  EXPECT_EQ(choice.path, c.path);
  EXPECT_EQ(choice.webGlOnSoftwareGl, c.webGlOnSoftwareGl);
  EXPECT_EQ(choice.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingPathTest,
    ::testing::Values(
        // A graphics card keeps the OpenGL path, with or without WebGL.
        PathCase{kCard, "", "", false, Path::OpenGl, false,
                 "OpenGL by \"Mesa Intel(R) UHD Graphics 620 (KBL GT2)\""},
        PathCase{kCard, "", "", true, Path::OpenGl, false,
                 "OpenGL by \"Mesa Intel(R) UHD Graphics 620 (KBL GT2)\""},
        // Software OpenGL: software compositing, unless the package wants WebGL.
        PathCase{kLlvmpipe, "", "", false, Path::Software, false,
                 "\"llvmpipe (LLVM 15.0.6, 256 bits)\" draws in software"},
        PathCase{kLlvmpipe, "", "", true, Path::OpenGl, true,
                 "\"llvmpipe (LLVM 15.0.6, 256 bits)\" draws in software, and the package "
                 "turns WebGL on"},
        // A renderer that could not be asked keeps the engine's own path.
        PathCase{"", "", "", false, Path::OpenGl, false, "OpenGL by an unknown OpenGL renderer"},
        // The package's key decides over the renderer; WebGL over software OpenGL only on the
        // OpenGL path.
        PathCase{kLlvmpipe, "", "OpenGL", false, Path::OpenGl, false,
                 "the package's drawing=opengl"},
        PathCase{kLlvmpipe, "", "opengl", true, Path::OpenGl, true, "the package's drawing=opengl"},
        PathCase{kCard, "", "software", true, Path::Software, false,
                 "the package's drawing=software (no WebGL on this path)"},
        // The support override wins over both.
        PathCase{kCard, "software", "opengl", false, Path::Software, false,
                 "LAUNCHER_DRAWING=software"},
        PathCase{kLlvmpipe, "OpenGL", "software", true, Path::OpenGl, true,
                 "LAUNCHER_DRAWING=opengl"},
        // Values naming no path are not taken; an override of that kind is said.
        PathCase{kLlvmpipe, "gpu", "fast", false, Path::Software, false,
                 "\"llvmpipe (LLVM 15.0.6, 256 bits)\" draws in software; "
                 "LAUNCHER_DRAWING=\"gpu\" names no path (software, opengl)"}));

TEST(DrawingPath, PackageValues) {
  for (const char* value : {"", "software", "opengl", "OpenGL"})
    EXPECT_TRUE(drawing::IsPathName(value)) << value;
  for (const char* value : {"gpu", "soft", " software", "1"})
    EXPECT_FALSE(drawing::IsPathName(value)) << value;
}

}  // namespace
