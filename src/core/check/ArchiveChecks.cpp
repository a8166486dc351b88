/*
 * Builds the report's list of archive members and answers lookups on it for the other checks.
 * ListMembers walks the central directory in order, copies each entry's name, method, sizes and
 * CRC-32 into a Member, and tries to unpack it the way the program's reader would. It warns about
 * each member the reader refuses and about repeated names, and gives one error for the whole
 * package when members are encrypted. FindMember, CaseVariant and MisplacedNote only search
 * report.members, so they see nothing until ListMembers has run. When the directory is damaged,
 * they also miss every member after the damaged entry.
 */
#include <algorithm>
#include <set>

#include "core/check/Checker.h"
#include "core/config/ZipReader.h"

namespace packagecheck {

// A member whose name equals `name` but for letter case.
std::string Checker::CaseVariant(const std::string& name) const {
  // Returns the first member whose name matches `name` when ASCII case is ignored but differs from
  // it byte for byte. An exact match is skipped, and the result is "" when no such member exists.
  for (const Member& m : report.members)
    if (m.name != name && net::AsciiLower(m.name) == net::AsciiLower(name)) return m.name;
  return "";
}

// Why a member the program asks for by `name` is not found although the package seems to hold
// it: written with backslashes, inside a folder, or in other letter case. Empty when none.
std::string Checker::MisplacedNote(const std::string& name) const {
  // Members are tried in directory order and the first nested or backslash match decides the note.
  // The case-only check comes after the loop, so it is used only when no member is nested or
  // written with backslashes.
  for (const Member& m : report.members) {
    std::string slashed = m.name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const bool backslashes = slashed != m.name;
    // Nested means the name with "/" separators ends with `name` (ASCII case ignored) right after
    // a "/". For example, `name` "config/cg.txt" and member "pkg/config/cg.txt" are 17 bytes
    // against 13, the tail matches, and a "/" comes before it. The folder shown is then "pkg/".
    const bool nested = slashed.size() > name.size() + 1 &&
                        net::AsciiLower(slashed).compare(slashed.size() - name.size(), name.size(),
                                                         net::AsciiLower(name)) == 0 &&
                        slashed[slashed.size() - name.size() - 1] == '/';
    std::string held = " (the package holds \"" + Utf8(m.name) + "\"";
    if (nested) {
      const std::string folder = slashed.substr(0, slashed.size() - name.size());
      return held + ", inside the folder \"" + Utf8(folder) + "\": the program reads \"" + name +
             "\" from the top of the archive; zip the config folder itself, not the folder "
             "above it)";
    }
    // A member such as "config\cg.txt" becomes "config/cg.txt" once its backslashes are replaced.
    // That differs from the stored name and equals `name`, so the backslash note is chosen.
    if (backslashes && net::AsciiLower(slashed) == net::AsciiLower(name))
      return held + ", named with backslashes: the program expects \"" + name +
             "\" with \"/\"; make the archive again with a tool that writes \"/\", such as "
             "zip or 7-Zip)";
  }
  const std::string other = CaseVariant(name);
  if (!other.empty()) return " (the package holds \"" + other + "\": names are case-sensitive)";
  return "";
}

const Member* Checker::FindMember(const std::string& name) const {
  for (const Member& m : report.members)
    if (m.name == name) return &m;
  return nullptr;
}

// Each entry is checked in the reader's order: encryption flag, method, size limit, plausible
// size, then a real unpack. The first reason found becomes `why`, and a member is readable only
// when every step passes.
void Checker::ListMembers(CLauncherConfig& config) {
  ZipHandle* zip = config.GetPackageHandle();
  std::set<std::string> seen;
  int encrypted = 0;
  const int count = ZipEntryCount(zip);
  for (int i = 0; i < count; ++i) {
    ZipEntryInfo info;
    // Entries after a damaged one cannot be located, so the loop stops. The members already listed
    // stay in the report.
    if (GetZipEntry(zip, i, info) != ZR_OK) {
      Add(Severity::Error, PackageName(),
          "central directory entry " + std::to_string(i + 1) + " of " + std::to_string(count) +
              " is damaged: members from there on cannot be found");
      break;
    }
    Member m;
    m.name = info.name;
    m.method = info.method;
    m.compressedSize = info.compressedSize;
    m.uncompressedSize = info.uncompressedSize;
    m.crc32 = info.crc32;
    std::string why;
    // Bit 0 of the general-purpose flags marks an encrypted entry. Such members are only counted
    // here and reported together after the loop, so a fully protected package gives one error
    // instead of one warning per member.
    if (info.flags & 1) {
      why = "encrypted";
    } else if (info.method != 0 && info.method != 8) {
      why = "method " + std::to_string(info.method) + " is neither stored (0) nor deflated (8)";
    } else if (info.uncompressedSize > kMaxZipMemberSize) {
      why = "larger than the reader's limit of 64 MiB";
    } else if (!IsZipEntrySizePlausible(zip, info)) {
      // Nothing is allocated for a size its compressed bytes cannot produce: a small archive
      // of such members would otherwise hold the check for minutes.
      why = "its declared size of " + std::to_string(info.uncompressedSize) +
            " bytes cannot come from its " + std::to_string(info.compressedSize) +
            " compressed bytes";
    } else {
      std::vector<unsigned char> bytes(info.uncompressedSize);
      // A member with zero size gives an empty vector whose data() may be null, so one local byte
      // is passed as the buffer instead.
      unsigned char none = 0;
      const unsigned rc = UnzipEntry(zip, i, bytes.empty() ? &none : bytes.data(),
                                     info.uncompressedSize, ZipSource::Memory);
      if (rc == ZR_FLATE)
        why = "its deflated data is damaged";
      else if (rc != ZR_OK)
        why = "damaged (local header, sizes or CRC-32 do not match the directory)";
    }
    m.readable = why.empty();
    // Encrypted members are left out of the per-member warning because the password error after
    // the loop covers them.
    if (info.flags & 1)
      ++encrypted;
    else if (!why.empty())
      Add(Severity::Warning, m.name, "the program's reader refuses it: " + why);
    // A repeated name is still added to report.members. FindMember returns the first one, which
    // matches the reader reading the first copy.
    if (!seen.insert(m.name).second)
      Add(Severity::Warning, m.name, "present more than once: the program reads the first");
    report.members.push_back(m);
  }
  if (encrypted > 0)
    Add(Severity::Error, PackageName(),
        "is password-protected (" + std::to_string(encrypted) + " of " +
            std::to_string(report.members.size()) +
            " members encrypted), which the program cannot read: make the archive again "
            "without a password");
}

}  // namespace packagecheck
