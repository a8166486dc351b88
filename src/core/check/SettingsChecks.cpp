/*
 * Checks the settings document against the settings table as the program reads it, and lists every
 * key in the report. IndexDocument must run first. It fills `document` from `entries` with
 * lower-case section and key names, and Find, HasSection, ShownValue, CheckDocumentNames,
 * ListSettings, CheckTrustedHosts and CheckCodePage all look values up there. CheckDocumentNames
 * reports unknown sections and keys and sections beyond a list's count, with spelling suggestions
 * from NearestName. ListSettings walks every section the program reads, up to each list's count
 * and bound, and hands each key to ListKey. ListKey records the value or default and checks its
 * form, length and bytes. CheckDuplicateKeys instead re-parses the raw settings file, because the
 * index keeps only one value per key.
 */
#include <algorithm>
#include <map>
#include <set>

#include "core/check/CheckReport.h"
#include "core/check/Checker.h"
#include "core/platform/CodePage.h"
#include "core/web/PageRules.h"

namespace packagecheck {

namespace {

using schema::Kind;
using KeyRule = schema::Key;
using ListSpec = schema::Section;

// The lists of the settings table, [global] left out.
std::vector<const ListSpec*> Lists() {
  std::vector<const ListSpec*> lists;
  for (const ListSpec& section : schema::Sections())
    if (section.countKey != nullptr) lists.push_back(&section);
  return lists;
}

// A decimal value as an operator means it: optional blanks, sign and digits, nothing else.
bool IsPlainDecimal(const std::string& text) {
  // For example, " -12 " passes. "0x10" fails because 'x' follows the digit "0", and "+" alone
  // fails because it has no digits.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i == text.size();
}

// Whether the value is one the windows show to the player (titles, messages, tips).
bool ShownKey(const std::string& key) {
  static const std::set<std::string> kShown = {
      "title",    "notityTitle", "notifyCloseTitle", "clearFlashTitle", "clearFlashMsg",
      "closeMsg", "tips"};
  return kShown.count(key) > 0;
}

// The list a section name belongs to and its number (from 1); null for none.
const ListSpec* ListOfSection(const std::string& section, int& number) {
  const std::string lower = net::AsciiLower(section);
  for (const ListSpec* list : Lists()) {
    const std::string prefix = net::AsciiLower(list->prefix);
    // The prefix is matched with ASCII case ignored, and a name equal to the bare prefix is
    // skipped. The non-empty remainder makes reading digits[0] below possible.
    if (lower.compare(0, prefix.size(), prefix) != 0 || lower.size() == prefix.size()) continue;
    const std::string digits = lower.substr(prefix.size());
    // Only 1 to 9 digits without a leading zero are taken, so "link01" matches no list and
    // std::stoi stays within int.
    if (digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    number = std::stoi(digits);
    return list;
  }
  return nullptr;
}

std::string Trim(const std::string& text) {
  // Spaces, tabs and CR are stripped, which also removes the CR of CRLF line ends. An all-blank
  // text gives "".
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

void Checker::IndexDocument() {
  for (const SettingEntry& e : entries) {
    // A header entry with an empty key still creates its section, so HasSection is true for a
    // section that has no keys. A later entry with the same lower-case key replaces an earlier
    // one, keeping the last as the reader does.
    auto& section = document[net::AsciiLower(e.section)];
    if (!e.key.empty()) section[net::AsciiLower(e.key)] = {e.key, e.value};
  }
}

// The reader keeps the last of a key given twice; an operator who edited the first one would
// wonder why nothing changed.
void Checker::CheckDuplicateKeys(CLauncherConfig& config) {
  std::vector<unsigned char> bytes;
  if (!config.ReadMember(kSettingsMember, bytes)) return;
  const std::string text(bytes.begin(), bytes.end());
  std::map<std::pair<std::string, std::string>, std::string> seen;
  std::string section;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Lines are split on '\n' only, and Trim removes the CR that CRLF files leave at the end.
    std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      // A header without ']' takes the rest of the line as the section name.
      section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    const auto [earlier, fresh] =
        seen.emplace(std::make_pair(net::AsciiLower(section), net::AsciiLower(key)), value);
    // After the warning the stored value is replaced. With a=1, a=2, a=3, the second warning then
    // names "2" as the unread value rather than "1".
    if (!fresh) {
      Add(Severity::Warning, Where(section, key),
          "is given more than once: the last one (" + Quote(value) + ") is read, " +
              Quote(earlier->second) + " is not");
      earlier->second = value;
    }
  }
}

// Entries of trustedHosts that name no host are ignored by the program.
void Checker::CheckTrustedHosts() {
  const Given* given = Find("global", "trustedHosts");
  if (given == nullptr) return;
  for (const std::string& entry : pagerules::SplitHostList(given->value)) {
    if (pagerules::IsHostListEntry(entry)) continue;
    // When no fix can be derived from the entry, a placeholder host is suggested instead.
    const std::string fix = pagerules::HostListEntryFix(entry);
    Add(Severity::Error, Where("global", "trustedHosts"),
        Quote(entry) +
            " is not a host name (a scheme, port, path, '_' or non-ASCII letters): "
            "the program ignores it; write the host only: " +
            (fix.empty() ? std::string("game.example.net") : fix));
  }
}

const Checker::Given* Checker::Find(const std::string& section, const std::string& key) const {
  // Both names are compared in lower case. The returned pointer refers into `document` and stays
  // valid while `document` is unchanged.
  const auto s = document.find(net::AsciiLower(section));
  if (s == document.end()) return nullptr;
  const auto k = s->second.find(net::AsciiLower(key));
  return k == s->second.end() ? nullptr : &k->second;
}

bool Checker::HasSection(const std::string& section) const {
  return document.find(net::AsciiLower(section)) != document.end();
}

std::string Checker::ShownValue(const std::string& section, const std::string& key) const {
  const Given* given = Find(section, key);
  return given ? Quote(given->value) : "missing";
}

void Checker::CheckDocumentNames() {
  std::vector<std::string> globalNames;
  for (const KeyRule& k : schema::Global().keys) globalNames.push_back(k.name);
  for (const SettingEntry& e : entries) {
    const std::string sectionKey = net::AsciiLower(e.section);
    std::vector<std::string> known;
    int number = 0;
    if (sectionKey == "global") {
      known = globalNames;
    } else if (const ListSpec* list = ListOfSection(e.section, number)) {
      for (const KeyRule& k : list->keys) known.push_back(k.name);
      const Given* countValue = Find("global", list->countKey);
      // A missing count key counts as 0, so every numbered section of that list is reported as
      // beyond its count.
      const int count = countValue ? ParseDecimal(countValue->value.c_str()) : 0;
      // A section above the count or above the list's bound is reported once through
      // reportedSections, and all of its keys are skipped.
      if (number > count || number > list->bound) {
        if (reportedSections.insert(sectionKey).second)
          Add(Severity::Warning, "[" + e.section + "]",
              "beyond " + std::string(list->countKey) + "=" + std::to_string(count) +
                  (count > list->bound ? " (cut to " + std::to_string(list->bound) + ")" : "") +
                  ": the program does not read it");
        continue;
      }
    } else {
      if (reportedSections.insert(sectionKey).second) UnknownSection(e.section);
      continue;
    }
    if (e.key.empty()) continue;
    bool isKnown = false;
    for (const std::string& k : known)
      isKnown = isKnown || net::AsciiLower(k) == net::AsciiLower(e.key);
    if (isKnown) continue;
    // Without a close known name, the key is only a warning. When the suggested name is also
    // given, the misspelt copy is just ignored, which is also a warning. Otherwise the intended
    // key silently stays at its default, so that case is an error.
    const std::string nearest = NearestName(e.key, known);
    if (nearest.empty()) {
      Add(Severity::Warning, Where(e.section, e.key), "unknown key: the program does not read it");
    } else if (Find(e.section, nearest)) {
      Add(Severity::Warning, Where(e.section, e.key),
          "unknown key (nearest known key: " + nearest + ", which is also given): not read");
    } else {
      Add(Severity::Error, Where(e.section, e.key),
          "unknown key; did you mean " + nearest + "? " + nearest + " stays at its default");
    }
  }
}

void Checker::UnknownSection(const std::string& section) {
  // An empty section name holds the entries that come before any header.
  if (section.empty()) {
    Add(Severity::Error, "[]",
        "keys before the first section header are not read (a UTF-8 signature directly before "
        "[global] hides that header: put a blank line or a comment first)");
    return;
  }
  // The digits of the unknown name are reused on every list prefix. For example, with a list
  // prefixed "link", "lnk3" keeps "3", and "link3" is one insertion away, within max(1, 4/3) = 1,
  // so it is suggested. When the name has no digits, or more than 9, "1" is used.
  std::string digits;
  for (char c : section)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty() || digits.size() > 9) digits = "1";
  std::vector<std::string> known{"global"};
  for (const ListSpec* list : Lists()) known.push_back(list->prefix + digits);
  const std::string nearest = NearestName(section, known);
  Add(Severity::Warning, "[" + section + "]",
      "unknown section: the program does not read it" +
          (nearest.empty() ? std::string() : " (did you mean [" + nearest + "]?)"));
}

// Lists every key the program reads, given or default, and checks its value.
void Checker::ListSettings() {
  for (const KeyRule& rule : schema::Global().keys) ListKey("global", rule);
  for (const ListSpec* entry : Lists()) {
    const ListSpec& list = *entry;
    const Given* countValue = Find("global", list.countKey);
    // A missing count reads as 0. A count above the bound is reported and then lowered to the
    // bound before the sections are walked.
    int count = countValue ? ParseDecimal(countValue->value.c_str()) : 0;
    if (count > list.bound) {
      Add(Severity::Warning, Where("global", list.countKey),
          std::to_string(count) + " is cut to " + std::to_string(list.bound) +
              ": the program reads no more entries");
      count = list.bound;
    }
    if (countValue && count < 0)
      Add(Severity::Warning, Where("global", list.countKey), "is negative: the list stays empty");
    int missing = 0;
    std::string firstMissing;
    for (int i = 1; i <= count; ++i) {
      const std::string section = list.prefix + std::to_string(i);
      // Keys of a missing section are not listed in report.settings. The section is only counted,
      // and the first one is named in the warning.
      if (!HasSection(section)) {
        if (missing++ == 0) firstMissing = section;
        continue;
      }
      for (const KeyRule& rule : list.keys) ListKey(section, rule);
    }
    if (missing > 0)
      Add(Severity::Warning, Where("global", list.countKey),
          "is " + std::to_string(count) + " but " + std::to_string(missing) +
              " of its sections are missing (first [" + firstMissing +
              "]): those entries are made of defaults");
  }
}

void Checker::ListKey(const std::string& section, const KeyRule& rule) {
  const Given* given = Find(section, rule.name);
  Setting s;
  s.section = section;
  s.key = rule.name;
  s.given = given != nullptr;
  // A given value is converted to UTF-8 for the report. An absent key shows the rule's fallback
  // with `given` false, and its checks below are skipped.
  s.value = given ? Utf8(given->value) : rule.fallback;
  report.settings.push_back(s);
  if (!given) return;
  const std::string where = Where(section, rule.name);
  const std::string& value = given->value;
  if (rule.kind == Kind::Int) {
    // For example, "12px" is not plain, so the warning states what ParseDecimal makes of it. A
    // value containing "0x" also gets the hint that colours are written in decimal.
    if (!IsPlainDecimal(value)) {
      std::string text = Quote(value) + " is not a plain decimal number: it reads as " +
                         std::to_string(ParseDecimal(value.c_str()));
      if (value.find("0x") != std::string::npos || value.find("0X") != std::string::npos)
        text += " (colours are written in decimal, 16777215 for white)";
      Add(Severity::Warning, where, text);
    }
    return;
  }
  // The capacity counts a terminator, so capacity 256 keeps at most 255 bytes. Overlong address
  // keys are errors, and other overlong keys are warnings.
  if (rule.capacity > 0 && value.size() > static_cast<std::size_t>(rule.capacity - 1))
    Add(rule.address ? Severity::Error : Severity::Warning, where,
        "is " + std::to_string(value.size()) + " bytes long: the program keeps only the first " +
            std::to_string(rule.capacity - 1));
  // codePage is left out of the byte check below, since it names the code page rather than being
  // text in it.
  if (std::string(rule.name) == "codePage") return;
  const std::size_t bad = codepage::FirstInvalidSystemByte(value);
  // Problems with invalid bytes are gathered in invalidText rather than added to the report here.
  if (bad != std::string::npos)
    invalidText.push_back({Severity::Error, where,
                           "byte 0x" + Hex(static_cast<unsigned char>(value[bad]), 2) +
                               " at offset " + std::to_string(bad) + " is not valid " +
                               codepage::SystemCodePage() +
                               " text: it shows as a replacement character"});
  if (ShownKey(rule.name)) shownText += Utf8(value);
}

void Checker::CheckCodePage() {
  const Given* chosen = Find("global", "codePage");
  if (!chosen || chosen->value.empty()) return;
  // The names are compared with ASCII case ignored. Any difference means the chosen code page was
  // not applied.
  if (net::AsciiLower(codepage::SystemCodePage()) != net::AsciiLower(chosen->value))
    Add(Severity::Warning, Where("global", "codePage"),
        Quote(chosen->value) +
            " is not used (unknown to the system, or LAUNCHER_CODEPAGE "
            "overrides it): texts are read as " +
            codepage::SystemCodePage());
}

}  // namespace packagecheck
