/*
 * Holds the page rules: the trustedHosts host list, the scheme allow-list for navigation, cleaning
 * of download names, and two sliding-window counters. The host helpers chain together.
 * SplitHostList cuts the raw text, IsHostListEntry filters the pieces, ParseHostList lower-cases
 * the survivors, and HostListEntryFix recovers a host from an entry written as an address. Each
 * counter keeps times in a deque and drops those a full window old from the front before
 * recording, which assumes callers pass non-decreasing times.
 */
#include "core/web/PageRules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/net/WebAddress.h"

namespace pagerules {

std::vector<std::string> SplitHostList(std::string_view text) {
  std::vector<std::string> entries;
  std::size_t i = 0;
  while (i < text.size()) {
    // Each separator ends an entry, and the empty entries between consecutive separators are
    // skipped, so "a.net, ;b.net" gives two entries.
    const std::size_t end = text.find_first_of(", \t;", i);
    const std::string_view entry =
        text.substr(i, end == std::string_view::npos ? text.size() - i : end - i);
    if (!entry.empty()) entries.emplace_back(entry);
    i = end == std::string_view::npos ? text.size() : end + 1;
  }
  return entries;
}

bool IsHostListEntry(std::string_view entry) {
  std::string_view name = entry;
  // Only a leading "*." is allowed. A "*" anywhere else fails the character test, and a bare "*."
  // leaves an empty name and is refused.
  if (name.substr(0, 2) == "*.") name.remove_prefix(2);
  return !name.empty() && name.front() != '.' && name.back() != '.' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           // Bytes of 0x80 and above are refused before isalnum sees them, so a non-ASCII name
           // must be written in its ASCII form.
           return byte < 0x80 && (std::isalnum(byte) || c == '-' || c == '.');
         });
}

std::vector<std::string> ParseHostList(std::string_view text) {
  std::vector<std::string> hosts;
  for (const std::string& entry : SplitHostList(text)) {
    if (IsHostListEntry(entry)) hosts.push_back(net::AsciiLower(entry));
  }
  return hosts;
}

std::string HostListEntryFix(std::string_view entry) {
  std::string host =
      entry.find("//") != std::string_view::npos ? net::HostOf(entry) : net::AsciiLower(entry);
  host = host.substr(0, host.find_first_of("/?#"));
  if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
  const std::size_t at = host.rfind('@');
  if (at != std::string::npos) host.erase(0, at + 1);
  return IsHostListEntry(host) ? host : std::string();
}

bool HostMatches(std::string_view host, std::string_view entry) {
  if (host.empty() || entry.empty()) return false;
  const std::string lowerHost = net::AsciiLower(host);
  const std::string lowerEntry = net::AsciiLower(entry);
  // "*.example.net" matches "a.example.net" but not "example.net": the host must be longer than
  // ".example.net" and end with it. A bare "*." falls through to the exact comparison.
  if (lowerEntry.size() > 2 && lowerEntry.compare(0, 2, "*.") == 0) {
    const std::string_view suffix = std::string_view(lowerEntry).substr(1);  // ".example.net"
    return lowerHost.size() > suffix.size() &&
           lowerHost.compare(lowerHost.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return lowerHost == lowerEntry;
}

bool IsPageNavigationAllowed(std::string_view address) {
  static const std::array<const char*, 5> kAllowed = {"http", "https", "about", "data", "blob"};
  const std::string scheme = net::SchemeOf(address);
  return std::find(kAllowed.begin(), kAllowed.end(), scheme) != kAllowed.end();
}

std::string SafeDownloadName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes are dropped, not replaced. Bytes of 0x80 and above pass, so UTF-8 names
    // survive.
    if (byte < 0x20 || byte == 0x7f) continue;
    out += c;
  }
  // Example: " ..a.txt. " loses its leading blanks and dots, then its trailing blank and dot,
  // becoming "a.txt". ".." ends up empty and so becomes "download".
  const std::size_t first = out.find_first_not_of(". \t");
  out.erase(0, first == std::string::npos ? out.size() : first);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  return out.empty() ? std::string("download") : out;
}

bool DialogFlood::Record(std::int64_t nowMs) {
  while (!shown.empty() && nowMs - shown.front() >= kWindowMs) shown.pop_front();
  shown.push_back(nowMs);
  return static_cast<int>(shown.size()) > kLimit;
}

void DialogFlood::Declined() {
  // With only the asking dialog kept, the next two dialogs in the window return false and the
  // third asks again.
  if (shown.empty()) return;
  const std::int64_t last = shown.back();
  shown.clear();
  shown.push_back(last);
}

void DialogFlood::Reset() {
  shown.clear();
  stopped = false;
}

bool CrashReload::Record(std::int64_t nowMs) {
  // Once it has given up, each later death returns false without being recorded. The fourth death
  // within 60 s sets gaveUp, and that death itself gets no reload.
  if (gaveUp) return false;
  while (!deaths.empty() && nowMs - deaths.front() >= kWindowMs) deaths.pop_front();
  deaths.push_back(nowMs);
  if (static_cast<int>(deaths.size()) > kLimit) gaveUp = true;
  return !gaveUp;
}

}  // namespace pagerules
