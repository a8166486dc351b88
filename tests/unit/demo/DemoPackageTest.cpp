/*
 * Checks the demo package builder at two levels: PackageSettings on its own, and, when
 * DEMO_PACKAGE_EXE is defined, the built packaging tool run as a child process. Each tool test
 * makes a fresh directory with TempDir and runs the tool through RunTool. It then opens the
 * written archive with CLauncherConfig and reads settings and members back, so the launcher's view
 * is compared with the demo::layout constants. Member and Image are the shared way into archive
 * members, with Image decoding PNGs through Qt for size and alpha checks. Each tool test deletes
 * its directory when it reaches its last line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/config/LauncherConfig.h"
#include "core/platform/CodePage.h"
#include "package/Layout.h"
#include "package/PackageSettings.h"

#ifdef DEMO_PACKAGE_EXE
#include <QImage>
#endif

namespace {

// SetGlobal takes "key=value" for the global section and SetIn takes "section.key=value". The
// cases show the rules: an empty value is accepted, the split is at the first '=', and a missing
// '=', an empty key, an empty section or any line break rejects the whole text.
TEST(DemoPackageSettings, Assignments) {
  struct Case {
    bool global;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {true, "gameheader=", true},
      {true, "firstUrl=http://x/a=b", true},
      {true, "novalue", false},
      {true, "=x", false},
      {true, "k=v\r\nlinkCount=0", false},
      {false, "link2.url=x", true},
      {false, "LINK2.URL=y", true},
      {false, "link2url=x", false},
      {false, ".k=v", false},
      {false, "s.=v", false},
      {false, "a.b=c\nd", false},
  };
  // ForSite seeds the full default settings for the given site, so later Find calls see defaults
  // that no assignment touched.
  demo::PackageSettings settings = demo::PackageSettings::ForSite("http://127.0.0.1:1");
  for (const Case& c : cases) {
    const bool accepted = c.global ? settings.SetGlobal(c.text) : settings.SetIn(c.text);
    EXPECT_EQ(accepted, c.accepted) << c.text;
  }
  // Find returns a pointer that is null for an absent key, so presence is asserted before the
  // dereferences below.
  ASSERT_NE(settings.Find("global", "gameheader"), nullptr);
  EXPECT_EQ(*settings.Find("global", "gameheader"), "");
  // The value keeps everything after the first '=', including the second '='.
  EXPECT_EQ(*settings.Find("global", "firstUrl"), "http://x/a=b");
  // Same section and key whatever their case: the later assignment replaced the earlier one.
  EXPECT_EQ(*settings.Find("Link2", "url"), "y");
  // The default of 5 survives because "k=v\r\nlinkCount=0" was refused as a whole, so the line
  // smuggled behind the CR LF never took effect.
  EXPECT_EQ(*settings.Find("global", "linkCount"), "5");
}

// ToSystemCodePage produces the text as written to the package: lines end in CR LF and non-ASCII
// values are converted from UTF-8. ColourValue packs red, green and blue as r + g*256 + b*65536,
// so (255, 214, 130) gives 255 + 54784 + 8519680 = 8574719.
TEST(DemoPackageSettings, WrittenInSystemCodePage) {
  const demo::PackageSettings settings = demo::PackageSettings::ForSite("http://127.0.0.1:1");
  const std::string text = settings.ToSystemCodePage();
  EXPECT_NE(text.find("title=" + codepage::Utf8ToSystem("龙域传说") + "\r\n"), std::string::npos);
  EXPECT_EQ(text.find("龙域传说"), std::string::npos) << "no UTF-8 left";
  EXPECT_EQ(text[0], ';') << "a section header on the first line is fragile";
  EXPECT_EQ(demo::ColourValue(255, 214, 130), 255 + 214 * 256 + 130 * 65536);
}

#ifdef DEMO_PACKAGE_EXE

// The process id in the name keeps parallel test processes apart, and removing the directory
// before creating it clears leftovers from an earlier run. The path is single-quoted for the
// shell.
std::string TempDir(const std::string& name) {
  const std::string dir =
      testing::TempDir() + "demo_package_" + std::to_string(getpid()) + "_" + name;
  std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  return dir;
}

// Returns the raw std::system status, which is zero only when the tool exits with 0; stdout is
// discarded. The arguments go into the shell as they are, so callers quote their own paths.
int RunTool(const std::string& args) {
  return std::system((std::string("'") + DEMO_PACKAGE_EXE + "' " + args + " >/dev/null").c_str());
}

// A missing member is reported as a test failure and yields an empty vector, so the caller carries
// on.
std::vector<unsigned char> Member(CLauncherConfig& config, const char* name) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(config.ReadMember(name, bytes)) << name;
  return bytes;
}

// Empty or non-PNG bytes give a null QImage, whose size then fails the callers' comparisons.
QImage Image(CLauncherConfig& config, const char* name) {
  const std::vector<unsigned char> bytes = Member(config, name);
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
}

// The calls must run in this order: open the archive, load the settings member, then parse it.
// Only after ReadSettings do the getters hold values.
TEST(DemoPackage, DefaultPackageReadsBack) {
  const std::string dir = TempDir("default");
  ASSERT_EQ(RunTool("--site http://127.0.0.1:4321/ --out '" + dir + "/config.zip'"), 0);
  CLauncherConfig config;
  ASSERT_TRUE(config.OpenPackageAt(dir + "/config.zip"));
  ASSERT_TRUE(config.LoadSettingsFile("config/cg.txt"));
  ASSERT_TRUE(config.ReadSettings());

  const LauncherSettings& s = config.GetSettings();
  EXPECT_EQ(config.GetGameHeader(), "/game/enter");
  EXPECT_EQ(s.maxheader, "/play/game");
  // The site was given with a trailing slash, and the joined address still has a single slash
  // before "api/".
  EXPECT_EQ(s.urlplatform, "http://127.0.0.1:4321/api/");
  EXPECT_EQ(s.macCountApiUrl, "http://127.0.0.1:4321/count?mac=%s");
  EXPECT_EQ(s.platform, "demo");
  EXPECT_EQ(s.title, codepage::Utf8ToSystem("龙域传说"));
  EXPECT_EQ(s.closeMsg, codepage::Utf8ToSystem("确定要退出龙域传说吗？"));
  EXPECT_TRUE(s.firstUrl.empty());
  EXPECT_FALSE(s.clearFlashMsg.empty());
  EXPECT_EQ(s.titleColor, demo::ColourValue(255, 214, 130));

  // Five links: the first is type 4, points at the login page and takes the browser width from the
  // layout.
  ASSERT_EQ(config.GetLinks().size(), 5u);
  EXPECT_EQ(config.GetLinks()[0].type, 4);
  EXPECT_EQ(config.GetLinks()[0].url, "http://127.0.0.1:4321/login");
  EXPECT_EQ(config.GetLinks()[0].width, demo::layout::kBrowser.width);
  std::vector<int> types;
  for (const LinkItem& link : config.GetLinks()) types.push_back(link.type);
  EXPECT_EQ(types, (std::vector<int>{4, 1, 1, 2, 3}));

  EXPECT_EQ(config.GetPictures().size(), static_cast<size_t>(demo::layout::kPictureCount));
  EXPECT_EQ(config.GetEdgeImages(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(config.GetMenus().size(), 3u);
  std::vector<int> buttonTypes;
  for (const GameButtonItem& b : config.GetGameButtons()) {
    buttonTypes.push_back(b.type);
    EXPECT_GT(b.width, 0) << "button of type " << b.type << " names a picture";
  }
  // GetGameButtons keeps file order, so this also checks the order the tool writes buttons in.
  EXPECT_EQ(buttonTypes, (std::vector<int>{5, 11, 6, 10, 7, 8, 15, 16, 14, 12, 1, 13}));
  // The GM chat window copies the first button as its close button, 2 pixels down its 26-pixel
  // title strip: it must end above the chat page.
  const GameButtonItem& close = config.GetGameButtons().front();
  // For example, a button at y 0 with height 26 reaches 2 + 0 + 26 = 28, the largest value
  // allowed.
  EXPECT_LE(2 + close.y + close.height, 28);

  for (const char* name : {"config/main1.png", "config/style.png", "config/logo.png"}) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(config.ReadMember(name, bytes)) << name;
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

// Checks the main artwork's alpha: corners fully transparent, centre opaque, and a point 8 pixels
// above the bottom edge partly transparent.
TEST(DemoPackage, ArtworkHasAlphaAndNoKeyBlack) {
  const std::string dir = TempDir("art");
  ASSERT_EQ(RunTool("--site http://127.0.0.1:4321 --out '" + dir + "/config.zip'"), 0);
  CLauncherConfig config;
  ASSERT_TRUE(config.OpenPackageAt(dir + "/config.zip"));

  const QImage main1 = Image(config, "config/main1.png");
  ASSERT_EQ(main1.size(), QSize(demo::layout::kLauncherWidth, demo::layout::kLauncherHeight));
  ASSERT_TRUE(main1.hasAlphaChannel());
  EXPECT_EQ(qAlpha(main1.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(main1.pixel(main1.width() - 1, main1.height() - 1)), 0);
  EXPECT_EQ(qAlpha(main1.pixel(main1.width() / 2, main1.height() / 2)), 255);
  const int shadowAlpha = qAlpha(main1.pixel(main1.width() / 2, main1.height() - 8));
  EXPECT_GT(shadowAlpha, 0);
  EXPECT_LT(shadowAlpha, 255);

  const QImage style = Image(config, "config/style.png");
  EXPECT_EQ(style.size(), QSize(demo::layout::kStyleWidth, demo::layout::kStyleHeight));
  const QImage logo = Image(config, "config/logo.png");
  EXPECT_EQ(logo.size(), QSize(demo::layout::kLogo.width, demo::layout::kLogo.height));

  for (const demo::layout::LinkButton& button : demo::layout::kLinkButtons) {
    for (const char* state : {"n", "d", "o"}) {
      // Each link button has three images, named by its number and a state letter, such as
      // "config/3_n.png".
      const std::string name = "config/" + std::to_string(button.number) + "_" + state + ".png";
      // Converting to ARGB32 makes pixel() return the same layout whatever format the PNG decoded
      // to.
      const QImage image = Image(config, name.c_str()).convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), QSize(button.rect.width, button.rect.height)) << name;
      int keyBlack = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          // The mask drops alpha, so even a fully transparent pixel counts if its colour is pure
          // black.
          if ((image.pixel(x, y) & 0x00FFFFFFu) == 0) ++keyBlack;
        }
      }
      EXPECT_EQ(keyBlack, 0) << name;
    }
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

// --set writes a global key, --set-in a sectioned one, --omit leaves out a member and
// --stored-only writes every member uncompressed.
TEST(DemoPackage, OptionsOverrideOmitAndStore) {
  const std::string dir = TempDir("options");
  ASSERT_EQ(RunTool("--site http://127.0.0.1:4321 --out '" + dir +
                    "/config.zip' --set gameheader= --set linkCount=0 --set firstUrl=http://a/b"
                    " --set-in link3.url=http://c/d --omit config/logo.png --stored-only"),
            0);
  CLauncherConfig config;
  ASSERT_TRUE(config.OpenPackageAt(dir + "/config.zip"));
  ASSERT_TRUE(config.LoadSettingsFile("config/cg.txt"));
  // ReadSettings fails on linkCount=0, yet the checks below show that the game header and firstUrl
  // were still read.
  EXPECT_FALSE(config.ReadSettings()) << "linkCount=0";
  EXPECT_TRUE(config.GetGameHeader().empty());
  EXPECT_EQ(config.GetSettings().firstUrl, "http://a/b");

  std::vector<unsigned char> bytes;
  EXPECT_FALSE(config.ReadMember("config/logo.png", bytes));
  EXPECT_TRUE(config.ReadMember("config/style.png", bytes));
  // Stored only: the settings text appears verbatim in the archive file.
  std::FILE* file = std::fopen((dir + "/config.zip").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string archive;
  char buffer[4096];
  // The file is read in 4 KB chunks until fread returns 0, giving the whole archive as one string.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) archive.append(buffer, n);
  std::fclose(file);
  EXPECT_NE(archive.find("[link3]\r\nurl=http://c/d\r\n"), std::string::npos);

  // Bad invocations: a --set without '=', no --site, and an unknown option must fail, while both
  // help forms exit 0.
  EXPECT_NE(RunTool("--site http://127.0.0.1:4321 --out '" + dir + "/x.zip' --set broken"), 0);
  EXPECT_NE(RunTool("--out '" + dir + "/x.zip'"), 0);
  EXPECT_EQ(RunTool("--help"), 0);
  EXPECT_EQ(RunTool("-h"), 0);
  EXPECT_NE(RunTool("--bogus x"), 0);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(DemoPackage, DefaultDeflatesSettings) {
  const std::string dir = TempDir("deflate");
  ASSERT_EQ(RunTool("--site http://127.0.0.1:4321 --out '" + dir + "/config.zip'"), 0);
  std::FILE* file = std::fopen((dir + "/config.zip").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string archive;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) archive.append(buffer, n);
  std::fclose(file);
  // With default options the settings member is compressed, so its first section header cannot
  // appear as plain text in the archive.
  EXPECT_EQ(archive.find("[global]"), std::string::npos) << "settings are deflated";
  // Images are stored uncompressed, so the PNG signature bytes appear in the raw archive.
  EXPECT_NE(archive.find("\x89PNG"), std::string::npos) << "images are stored";
  std::system(("rm -rf '" + dir + "'").c_str());
}

#endif  // DEMO_PACKAGE_EXE

}  // namespace
