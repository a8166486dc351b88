/*
 * Runs the package check the way the program would open and read the package, turning each failure
 * into a Problem in a Report. CheckPackageFile and CheckPackageBytes each build a Checker over a
 * fresh Report and run it inside WithRecordedMessages. Message boxes raised by the program's
 * reader are therefore collected in Checker::messages rather than shown, and StopsWith quotes them
 * in the report. Run fixes the order: members first, then the settings file, then the document
 * checks, then the artwork and address checks that need settings which were read successfully.
 * NearestName supplies spelling suggestions for section and key names.
 */
#include "core/check/PackageCheck.h"

#include <algorithm>

#include "core/check/CheckReport.h"
#include "core/check/Checker.h"
#include "core/platform/CodePage.h"
#include "core/platform/MessageBox.h"

namespace packagecheck {

std::string Utf8(const std::string& systemText) { return codepage::SystemToUtf8(systemText); }

std::string Quote(const std::string& systemText) { return "\"" + Utf8(systemText) + "\""; }

void Checker::Run(CLauncherConfig& config, bool opened) {
  // When the reader raised message boxes while failing to open, those are quoted. Otherwise the
  // generic reason is used.
  if (!opened) {
    Add(Severity::Error, PackageName(),
        messages.empty() ? "cannot be read (missing, not a file, or not readable): the program "
                           "ends at once without a message"
                         : StopsWith());
    return;
  }
  ListMembers(config);
  // Messages recorded while opening are dropped here. If the settings file then fails to load,
  // StopsWith quotes only the messages from that step.
  messages.clear();
  if (!config.LoadSettingsFile(kSettingsMember)) {
    Add(Severity::Error, kSettingsMember, StopsWith() + MisplacedNote(kSettingsMember));
    return;
  }
  // The document checks run even when ReadSettings fails, so naming and value problems are still
  // listed. The artwork and address checks below need it to succeed.
  const bool read = config.ReadSettings();
  entries = config.GetDocumentEntries();
  IndexDocument();
  CheckDocumentNames();
  ListSettings();
  CheckTrustedHosts();
  CheckDuplicateKeys(config);
  CheckTextEncoding(config);
  CheckFonts();
  if (!read) {
    Add(Severity::Error, Where("global", "linkCount"),
        "is " + ShownValue("global", "linkCount") +
            ", below 1: the program ends at once without a message");
    return;
  }
  CheckCodePage();
  CheckArtwork(config);
  CheckAddresses(config);
}

void Checker::Add(Severity severity, const std::string& where, const std::string& message) {
  report.problems.push_back({severity, where, message});
}

std::string Checker::PackageName() const {
  return report.path.empty() ? "config.zip" : report.path;
}

std::string Checker::StopsWith() const {
  std::string text = "the program stops with the message";
  for (const std::string& m : messages) text += " \"" + m + "\"";
  return text;
}

namespace {

// Runs `check` with every message box of the program's reader recorded instead of shown.
template <typename F>
void WithRecordedMessages(Checker& checker, F&& check) {
  auto previous = platform::SetMessageBoxHandler([&checker](const platform::MessageBoxRequest& r) {
    // StopsWith wraps each message in quotes. An entry of text + "\" (caption \"" + caption
    // therefore renders as "text" (caption "caption"). For the one caption compared against here,
    // only the text is kept.
    checker.messages.push_back(r.caption == "启动失败" ? r.text
                                                       : r.text + "\" (caption \"" + r.caption);
    return platform::MessageBoxResult::Ok;
  });
  check();
  // The handler captures `checker` by reference, so it is put back before `checker` goes out of
  // scope in the callers.
  platform::SetMessageBoxHandler(previous);
}

}  // namespace

int Report::Count(Severity severity) const {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(),
                    [severity](const Problem& p) { return p.severity == severity; }));
}

Report CheckPackageFile(const std::string& path, const ImageDecoder& decode,
                        const FontCoverage& fonts) {
  Report report;
  report.path = path;
  Checker checker(report, decode, fonts);
  WithRecordedMessages(checker, [&] {
    CLauncherConfig config;
    const bool opened = config.OpenPackageAt(path);
    checker.Run(config, opened);
  });
  return report;
}

Report CheckPackageBytes(const std::string& bytes, const std::string& path,
                         const ImageDecoder& decode, const FontCoverage& fonts) {
  Report report;
  report.path = path;
  Checker checker(report, decode, fonts);
  WithRecordedMessages(checker, [&] {
    CLauncherConfig config;
    bool opened = false;
    // An empty buffer raises the same kind of message box through the recording handler and leaves
    // `opened` false. Run then reports the recorded message through StopsWith.
    if (bytes.empty())
      platform::ShowMessageBox("启动失败", "没有附加配置文件,请打包配置文件");
    else
      opened = config.OpenPackageFromMemory(bytes.data(), static_cast<unsigned>(bytes.size()));
    checker.Run(config, opened);
  });
  return report;
}

std::string NearestName(const std::string& name, const std::vector<std::string>& known) {
  const std::string a = net::AsciiLower(name);
  std::string best;
  std::size_t bestDistance = std::string::npos;
  for (const std::string& candidate : known) {
    const std::string b = net::AsciiLower(candidate);
    // Edit distance where swapping two neighbouring letters counts as one edit.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      for (std::size_t j = 1; j <= b.size(); ++j) {
        d[i][j] = std::min(
            {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
    // Strict < keeps the first candidate among those at equal distance. With an empty `known`,
    // bestDistance stays npos and the result is "".
    const std::vector<std::size_t>& row = d[a.size()];
    if (row[b.size()] < bestDistance) {
      bestDistance = row[b.size()];
      best = candidate;
    }
  }
  // Close enough to be a slip of the keyboard: a third of the name, at least one edit.
  const std::size_t allowed = std::max<std::size_t>(1, std::min(a.size(), best.size()) / 3);
  // For example, "tilte" against "title" has distance 1 through one swap, and allowed is max(1,
  // 5/3) = 1, so "title" is returned. Distance 0 returns "", so a name differing only in ASCII
  // case gets no suggestion.
  if (bestDistance == 0 || bestDistance > allowed) return "";
  return best;
}

}  // namespace packagecheck
