/*
 * Turns the argument list into one Options value that names a single mode, and builds the usage,
 * misuse and version texts. A first argument that does not start with '-' is the start address,
 * and nothing after it is read. Otherwise each argument must be a known option. Mode options
 * exclude one another, and the options that only modify a mode (--json, --size, --slot) are
 * checked against the chosen mode after the loop, so they may come before or after it. A failure
 * returns a fresh Misuse value that carries only its error text.
 */
#include "core/app/CommandLine.h"

#include <cstdlib>

#include "core/app/CopyRules.h"

#ifndef LAUNCHER_VERSION
// Builds that do not define the version print "Launcher unknown".
#define LAUNCHER_VERSION "unknown"
#endif

namespace cli {

namespace {

// Upper bound for each side of --size. With ParseSide's limit of five digits, the largest value it
// can build is 99999, so the int never overflows before this check.
constexpr int kMaxPreviewSide = 16384;

// "-v", "-" and "--anything": never taken for a start address.
bool LooksLikeOption(std::string_view arg) { return !arg.empty() && arg[0] == '-'; }

// Starts from a fresh Options, so nothing parsed before the failure reaches the caller; only mode
// and error are set.
Options Misuse(std::string error) {
  Options o;
  o.mode = Mode::Misuse;
  o.error = std::move(error);
  return o;
}

// Plain ASCII digits only, with no sign or spaces; leading zeros pass, so "0800" gives 800.
// `value` is written only on success.
bool ParseSide(std::string_view text, int& value) {
  if (text.empty() || text.size() > 5) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > kMaxPreviewSide) return false;
  value = v;
  return true;
}

}  // namespace

// Splits at the first 'x' or 'X'. "1280x800" gives 1280 and 800, while "1280x800x2" fails because
// "800x2" is not all digits. Both outputs stay untouched unless both sides pass.
bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

Options ParseCommandLine(int argc, const char* const* argv) {
  Options o;
  // No arguments, or a null first one, is a plain run with an empty start address.
  if (argc < 2 || argv[1] == nullptr) return o;
  const std::string_view first = argv[1];
  if (!LooksLikeOption(first)) {
    o.startAddress = std::string(first);
    return o;
  }

  bool sizeGiven = false;
  bool slotGiven = false;
  for (int i = 1; i < argc; ++i) {
    // A null entry reads as empty and so falls through to the "unexpected argument" misuse.
    const std::string_view arg = argv[i] ? argv[i] : "";
    // A following argument that starts with '-' is never taken as a value. So in "--check --json",
    // the path keeps its default and --json is read as an option of its own.
    const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr && !LooksLikeOption(argv[i + 1]);
    // Accepts the first mode option, or a repeat of the same one, where the later value wins; a
    // second, different mode fails.
    auto setMode = [&o](Mode mode) {
      if (o.mode != Mode::Run && o.mode != mode) return false;
      o.mode = mode;
      return true;
    };
    // Returns at once with a fresh value, dropping whatever was parsed before; a misuse met
    // earlier in the loop has already returned.
    if (arg == "--help" || arg == "-h") {
      Options help;
      help.mode = Mode::Help;
      return help;
    } else if (arg == "--version") {
      if (!setMode(Mode::Version)) return Misuse("--version stands alone");
    } else if (arg == "--command") {
      // The message names the first argument; for example, "--check x --command 1526" gives
      // "--command cannot be combined with --check".
      if (!setMode(Mode::Command))
        return Misuse("--command cannot be combined with " + std::string(first));
      // Without a value, commandId stays empty, and main's command handler then prints its usage
      // line and exits with 2.
      if (hasValue) o.commandId = argv[++i];
    } else if (arg == "--slot") {
      // The slot is stored inside the condition. ParseSlot gives 0 for anything outside
      // 1..kMaxSlots, such as "0" or "65", and that 0 is the failure.
      if (!hasValue || (o.commandSlot = copies::ParseSlot(argv[i + 1])) == 0)
        return Misuse("--slot needs a copy's slot number, 1 to " +
                      std::to_string(copies::kMaxSlots));
      ++i;
      slotGiven = true;
    } else if (arg == "--check") {
      if (!setMode(Mode::Check))
        return Misuse("--check cannot be combined with " + std::string(first));
      // Without a value, packagePath keeps its default "config.zip".
      if (hasValue) o.packagePath = argv[++i];
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--preview") {
      if (!setMode(Mode::Preview))
        return Misuse("--preview cannot be combined with " + std::string(first));
      if (!hasValue) return Misuse("--preview needs a folder");
      o.previewDir = argv[++i];
    } else if (arg == "--size") {
      // On failure, ParseSize leaves previewWidth and previewHeight at 0, but the misuse return
      // makes that moot.
      if (!hasValue || !ParseSize(argv[i + 1], o.previewWidth, o.previewHeight))
        return Misuse("--size needs WIDTHxHEIGHT, e.g. 1280x800");
      ++i;
      sizeGiven = true;
    } else if (LooksLikeOption(arg)) {
      return Misuse("unknown option " + std::string(arg));
    } else {
      // A bare word where no value was taken, for example the "b" in "--check a b".
      return Misuse("unexpected argument " + std::string(arg));
    }
  }
  // These checks come after the loop so the modifiers' order is free: "--json --check" is
  // accepted.
  if (o.json && o.mode != Mode::Check) return Misuse("--json belongs to --check");
  if (sizeGiven && o.mode != Mode::Preview) return Misuse("--size belongs to --preview");
  if (slotGiven && o.mode != Mode::Command) return Misuse("--slot belongs to --command");
  if (o.mode == Mode::Run) return Misuse("no option given");
  return o;
}

// An empty program name falls back to "Launcher", as in MisuseText.
std::string UsageText(std::string_view program) {
  const std::string p(program.empty() ? "Launcher" : program);
  return "Usage: " + p +
         " [START-ADDRESS]\n"
         "  or:  " +
         p +
         " --command 1526|1527|1528|1530 [--slot N]\n"
         "  or:  " +
         p +
         " --check [PATH/TO/config.zip] [--json]\n"
         "  or:  " +
         p +
         " --preview DIR [--size WIDTHxHEIGHT]\n"
         "  or:  " +
         p +
         " --help | --version\n"
         "\n"
         "A desktop client for browser games. It reads the operator's package config.zip\n"
         "(settings config/cg.txt and the PNG artwork) from the working directory, shows the\n"
         "operator's login page in the launcher window and then runs the game page in the\n"
         "game window.\n"
         "\n"
         "  START-ADDRESS         the address the launcher's page opens first, instead of the\n"
         "                        one the package names\n"
         "  --command ID          hand a command to this user's running game window: 1526\n"
         "                        restart, 1527 clear the browser cache, 1528 full screen on or\n"
         "                        off, 1530 hide to the tray; exit 0 taken, 1 no window, 2 bad id\n"
         "  --slot N              with --command: the copy in profile slot N (its tray tip\n"
         "                        ends in \"(N)\"; the first copy is 1); default: the copy\n"
         "                        whose game window was active last\n"
         "  --check [PATH]        check a package (default: config.zip in the working\n"
         "                        directory) without a display or network and report every\n"
         "                        problem; exit 0 when the program would run with it as\n"
         "                        intended, 1 when not\n"
         "  --json                with --check: the report as one JSON document\n"
         "  --preview DIR         render the launcher window and the game window's frame from\n"
         "                        config.zip in the working directory into PNG files in DIR,\n"
         "                        without a display or network\n"
         "  --size WxH            with --preview: the game window's size (default 1280x800)\n"
         "  -h, --help            this text\n"
         "  --version             the program's version\n"
         "\n"
         "Environment:\n"
         "  LAUNCHER_CODEPAGE         encoding of the package's texts (default GBK, or the\n"
         "                            package's codePage setting), e.g. UTF-8, BIG5\n"
         "  LAUNCHER_COMMAND_CHANNEL  name of the game window's command channel\n"
         "                            (default launcher-game-<uid>; slot N's: that name and -N)\n"
         "  LAUNCHER_MAX_COPIES       copies that may run at once, each with its own profile\n"
         "                            (replaces the package's maxCopies; 0: no limit)\n"
         "  LAUNCHER_CLIENT_NAME      the operator's client name (its package name): the\n"
         "                            windows' class on X11 and app id on Wayland\n"
         "                            (default Launcher)\n"
         "  LAUNCHER_CLIENT_ICON      PNG file of the operator's icon for the windows\n"
         "  SSL_CERT_FILE             certificate authorities for HTTPS lookups (default:\n"
         "                            the system's bundle, wherever the distribution keeps it)\n"
         "  QT_LOGGING_RULES          e.g. \"launcher*.debug=true\" to log decisions\n"
         "  http_proxy, https_proxy, no_proxy   proxies for the operator's API\n"
         "  QTWEBENGINE_DISABLE_SANDBOX  set by the program only when it runs as root\n"
         "  QTWEBENGINE_CHROMIUM_FLAGS   engine switches; the program adds those that keep\n"
         "                               a hidden game's timers running\n";
}

// For example, ("Launcher", "unknown option -x") gives "Launcher: unknown option -x (see Launcher
// --help)" with a newline.
std::string MisuseText(std::string_view program, const std::string& error) {
  const std::string p(program.empty() ? "Launcher" : program);
  return p + ": " + error + " (see " + p + " --help)\n";
}

std::string VersionText() { return std::string("Launcher ") + LAUNCHER_VERSION + "\n"; }

}  // namespace cli
