/*
 * Tests cli::ParseCommandLine through a helper that puts a program name in front of each argument
 * list, as a real argv has, then compares the chosen mode, the parsed values and the error text
 * with fixed expectations. The case table pins down precedence. A first argument that is no option
 * is taken as the start address and ends option parsing. Help wins over the options around it.
 * Options that belong to different modes make Misuse. Usage, misuse and version texts are checked
 * only for the words and the shape that callers rely on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app/CommandLine.h"

namespace {

// The vector is taken by value, so the inserted program name changes only this copy. args.data()
// points into that copy, and it stays valid through the call because nothing changes the vector
// after the insert.
cli::Options Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "Launcher");
  return cli::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, NoArgumentRunsWithoutStartAddress) {
  const cli::Options o = Parse({});
  EXPECT_EQ(o.mode, cli::Mode::Run);
  EXPECT_EQ(o.startAddress, "");
}

// The trailing --help and --bogus show that nothing after the address is read as an option: the
// mode stays Run and no error turns it into Misuse. The empty string and the texts with a dash
// inside still count as addresses, because none of them starts with a dash.
TEST(CommandLine, FirstArgumentThatIsNoOptionIsTheStartAddress) {
  for (const char* address :
       {"http://127.0.0.1:8765/login", "x-", "plain text", "", "www.a.com/-v"}) {
    const cli::Options o = Parse({address, "--help", "--bogus"});
    EXPECT_EQ(o.mode, cli::Mode::Run) << address;
    EXPECT_EQ(o.startAddress, address);
  }
}

// Each row is one argument list and the mode it must give. Neighbouring rows differ in one
// respect. For example, --check alone is Check and --check --help is Help, but --version --check
// is Misuse, so help outranks the other modes while version combines with none. --slot needs
// --command and a number above 0, in either order.
TEST(CommandLine, Modes) {
  struct Case {
    std::vector<const char*> args;
    cli::Mode mode;
  } cases[] = {
      {{"--help"}, cli::Mode::Help},
      {{"-h"}, cli::Mode::Help},
      {{"--check", "--help"}, cli::Mode::Help},
      {{"--version"}, cli::Mode::Version},
      {{"--command", "1528"}, cli::Mode::Command},
      {{"--command"}, cli::Mode::Command},
      {{"--check"}, cli::Mode::Check},
      {{"--check", "a.zip", "--json"}, cli::Mode::Check},
      {{"--json", "--check"}, cli::Mode::Check},
      {{"--preview", "out"}, cli::Mode::Preview},
      {{"--preview", "out", "--size", "800x600"}, cli::Mode::Preview},
      {{"--helpme"}, cli::Mode::Misuse},
      {{"-v"}, cli::Mode::Misuse},
      {{"-V"}, cli::Mode::Misuse},
      {{"-x", "http://a/"}, cli::Mode::Misuse},
      {{"-"}, cli::Mode::Misuse},
      {{"--check", "-x"}, cli::Mode::Misuse},
      {{"-h", "-v"}, cli::Mode::Help},
      {{"--"}, cli::Mode::Misuse},
      {{"--json"}, cli::Mode::Misuse},
      {{"--preview"}, cli::Mode::Misuse},
      {{"--preview", "out", "--size", "800"}, cli::Mode::Misuse},
      {{"--preview", "out", "--size", "0x600"}, cli::Mode::Misuse},
      {{"--check", "--size", "800x600"}, cli::Mode::Misuse},
      {{"--check", "--preview", "out"}, cli::Mode::Misuse},
      {{"--check", "a.zip", "b.zip"}, cli::Mode::Misuse},
      {{"--version", "--check"}, cli::Mode::Misuse},
      {{"--command", "1527", "--slot", "2"}, cli::Mode::Command},
      {{"--slot", "2", "--command", "1527"}, cli::Mode::Command},
      {{"--command", "1527", "--slot"}, cli::Mode::Misuse},
      {{"--command", "1527", "--slot", "0"}, cli::Mode::Misuse},
      {{"--command", "1527", "--slot", "x"}, cli::Mode::Misuse},
      {{"--check", "--slot", "2"}, cli::Mode::Misuse},
  };
  // The table has no row names, so the arguments are joined with spaces to label a failing row.
  for (const Case& c : cases) {
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(Parse(c.args).mode, c.mode) << joined;
  }
}

// --check without a path falls back to config.zip with json off. --size splits WIDTHxHEIGHT into
// two ints. --command without a number still gives an empty id, and a commandSlot of 0 means no
// --slot was given.
TEST(CommandLine, Values) {
  cli::Options o = Parse({"--check", "dir/config.zip", "--json"});
  EXPECT_EQ(o.packagePath, "dir/config.zip");
  EXPECT_TRUE(o.json);
  EXPECT_EQ(Parse({"--check"}).packagePath, "config.zip");
  EXPECT_FALSE(Parse({"--check"}).json);

  o = Parse({"--preview", "shots", "--size", "1024x640"});
  EXPECT_EQ(o.previewDir, "shots");
  EXPECT_EQ(o.previewWidth, 1024);
  EXPECT_EQ(o.previewHeight, 640);

  EXPECT_EQ(Parse({"--command", "1526"}).commandId, "1526");
  EXPECT_EQ(Parse({"--command"}).commandId, "");
  EXPECT_EQ(Parse({"--command", "1526"}).commandSlot, 0);
  EXPECT_EQ(Parse({"--command", "1526", "--slot", "3"}).commandSlot, 3);
  EXPECT_NE(Parse({"--frobnicate"}).error.find("--frobnicate"), std::string::npos);
  EXPECT_EQ(Parse({"-v"}).error, "unknown option -v");
  // MisuseText puts the program name before the error, adds a pointer to --help and ends with a
  // newline.
  EXPECT_EQ(cli::MisuseText("Launcher", "unknown option -v"),
            "Launcher: unknown option -v (see Launcher --help)\n");
}

// Only substring presence is tested, so the usage layout can change freely. rfind at position 0 is
// a starts-with test on the version text.
TEST(CommandLine, UsageNamesEveryOptionAndTheEnvironment) {
  const std::string usage = cli::UsageText("Launcher");
  for (const char* word :
       {"config.zip", "START-ADDRESS", "--command", "--check", "--json", "--preview", "--size",
        "--slot", "--version", "LAUNCHER_CODEPAGE", "LAUNCHER_COMMAND_CHANNEL",
        "LAUNCHER_MAX_COPIES", "QT_LOGGING_RULES", "http_proxy"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  EXPECT_EQ(cli::VersionText().rfind("Launcher ", 0), 0u);
}

}  // namespace
