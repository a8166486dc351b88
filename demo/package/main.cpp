// demo_package: writes the demo operator's config.zip for a demo site address.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "Artwork.h"
#include "PackageSettings.h"
#include "ZipWriter.h"

namespace {

// Printed after every usage error and in full by --help.
const char kUsage[] =
    "usage: demo_package --site http://127.0.0.1:PORT --out DIR/config.zip\n"
    "                    [--set key=value ...] [--set-in section.key=value ...]\n"
    "                    [--omit member ...] [--stored-only]\n";

// Returns 2 for usage errors, kept apart from the 1 that main returns when drawing or writing
// fails.
int Fail(const std::string& message) {
  std::fprintf(stderr, "demo_package: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string site;
  std::string out;
  std::vector<std::string> sets;
  std::vector<std::string> setsIn;
  std::set<std::string> omitted;
  bool storedOnly = false;
  // --help and --stored-only take no value and are checked before hasValue, so either works as the
  // last argument. Any other option in last place fails, even an unknown one, which is why that
  // message covers both cases.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--stored-only") {
      storedOnly = true;
    } else if (!hasValue) {
      return Fail("missing value or unknown option " + arg);
    } else if (arg == "--site") {
      site = argv[++i];
    } else if (arg == "--out") {
      out = argv[++i];
    } else if (arg == "--set") {
      sets.push_back(argv[++i]);
    } else if (arg == "--set-in") {
      setsIn.push_back(argv[++i]);
    } else if (arg == "--omit") {
      omitted.insert(argv[++i]);
    } else {
      return Fail("unknown option " + arg);
    }
  }
  if (site.empty() || out.empty()) return Fail("--site and --out are required");
  while (!site.empty() && site.back() == '/') site.pop_back();

  // Every --set is applied before any --set-in, and both after ForSite. A --set-in such as
  // "global.port=81" therefore wins over a --set of the same key, and both win over the defaults.
  demo::PackageSettings settings = demo::PackageSettings::ForSite(site);
  for (const std::string& assignment : sets) {
    if (!settings.SetGlobal(assignment)) return Fail("bad --set " + assignment);
  }
  for (const std::string& assignment : setsIn) {
    if (!settings.SetIn(assignment)) return Fail("bad --set-in " + assignment);
  }

  // Drawing needs fonts but no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A QGuiApplication must exist before DrawAllArtwork paints text.
  QGuiApplication app(argc, argv);

  ZipWriter zip;
  // cg.txt is the first member, deflated unless --stored-only is given. --omit names are matched
  // against exact member paths such as "config/logo.png".
  if (!omitted.count("config/cg.txt")) {
    zip.Add("config/cg.txt", settings.ToSystemCodePage(),
            storedOnly ? ZipWriter::Stored : ZipWriter::Deflated);
  }
  // An empty PNG means drawing failed, and the program stops without writing the archive.
  for (const auto& [name, png] : demo::DrawAllArtwork()) {
    if (omitted.count(name)) continue;
    if (png.isEmpty()) {
      std::fprintf(stderr, "demo_package: could not draw %s\n", name.c_str());
      return 1;
    }
    // PNG data is already compressed: stored.
    zip.Add(name, std::string_view(png.constData(), static_cast<size_t>(png.size())),
            ZipWriter::Stored);
  }
  // Nothing is written to disk until every member has been added.
  if (!ZipWriter::WriteFile(out, zip.Finish())) {
    std::fprintf(stderr, "demo_package: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("demo_package: wrote %s for %s\n", out.c_str(), site.c_str());
  return 0;
}
