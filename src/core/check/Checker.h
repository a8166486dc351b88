#pragma once
// The package check's state and its checks, one file of checks per subject: the archive, the
// settings, their texts, the artwork and the addresses. Shared by those files only.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/check/PackageCheck.h"
#include "core/config/LauncherConfig.h"
#include "core/config/SettingsSchema.h"
#include "core/net/WebAddress.h"

namespace packagecheck {

inline constexpr char kSettingsMember[] = "config/cg.txt";

// A text of the settings (system code page) in UTF-8, for the report.
std::string Utf8(const std::string& systemText);
// The same in double quotes.
std::string Quote(const std::string& systemText);

class Checker {
 public:
  Checker(Report& report, const ImageDecoder& decode, const FontCoverage& fonts)
      : report(report), decode(decode), fonts(fonts) {}

  // Checks the package `config` holds; `opened` is whether the program's reader opened it.
  void Run(CLauncherConfig& config, bool opened);

  // The message boxes the program's reader raised, recorded by the caller.
  std::vector<std::string> messages;

 private:
  struct Given {
    std::string key;  // as written
    std::string value;
  };

  void Add(Severity severity, const std::string& where, const std::string& message);
  std::string PackageName() const;
  std::string StopsWith() const;

  // The archive (ArchiveChecks.cpp).
  std::string CaseVariant(const std::string& name) const;
  std::string MisplacedNote(const std::string& name) const;
  const Member* FindMember(const std::string& name) const;
  void ListMembers(CLauncherConfig& config);

  // The settings document (SettingsChecks.cpp).
  void IndexDocument();
  void CheckDuplicateKeys(CLauncherConfig& config);
  void CheckTrustedHosts();
  const Given* Find(const std::string& section, const std::string& key) const;
  bool HasSection(const std::string& section) const;
  std::string ShownValue(const std::string& section, const std::string& key) const;
  void CheckDocumentNames();
  void UnknownSection(const std::string& section);
  void ListSettings();
  void ListKey(const std::string& section, const schema::Key& rule);
  void CheckCodePage();

  // The texts' encoding and fonts (TextChecks.cpp).
  void CheckTextEncoding(CLauncherConfig& config);
  void CheckFonts();

  // The artwork (ArtworkChecks.cpp).
  Image LoadImage(CLauncherConfig& config, const std::string& member, const std::string& user,
                  const std::string& missingEffect);
  void CheckArtwork(CLauncherConfig& config);
  void CheckPictures(CLauncherConfig& config, const Image& style);

  // The addresses (AddressChecks.cpp).
  void RefusedLink(const std::string& section, const std::string& url);
  void CheckAddresses(CLauncherConfig& config);

  Report& report;
  const ImageDecoder& decode;
  const FontCoverage& fonts;
  std::vector<SettingEntry> entries;
  std::vector<Problem> invalidText;  // values with bytes the code page does not have
  std::string shownText;             // UTF-8: the values the windows show
  std::map<std::string, std::map<std::string, Given>> document;  // lower-case names
  std::set<std::string> reportedSections;
};

}  // namespace packagecheck
