#include "core/web/PageRules.h"

#include <libpsl.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace pagerules {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsIpAddress(const std::string& host) {
  if (!host.empty() && host.front() == '[') return true;
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  });
}

// A syntactically valid scheme: a letter, then letters, digits, '+', '-' or '.'.
bool IsSchemeName(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::string SchemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view scheme = address.substr(0, colon);
  return IsSchemeName(scheme) ? Lower(scheme) : std::string();
}

std::string HostOf(std::string_view address) {
  const std::size_t slashes = address.find("//");
  if (slashes == std::string_view::npos) return {};
  std::string_view rest = address.substr(slashes + 2);
  rest = rest.substr(0, rest.find_first_of("/?#\\"));
  const std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    return Lower(rest.substr(0, close == std::string_view::npos ? rest.size() : close + 1));
  }
  return Lower(rest.substr(0, rest.find(':')));
}

std::string SiteOf(std::string_view hostText) {
  std::string host = Lower(hostText);
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty() || IsIpAddress(host) || host.find('.') == std::string::npos) return host;
  const char* domain = psl_registrable_domain(psl_builtin(), host.c_str());
  return domain != nullptr ? std::string(domain) : host;
}

std::string PlaceOf(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  const std::string host = HostOf(address);
  if (scheme.empty() || host.empty()) return {};
  std::string_view rest = address.substr(address.find("//") + 2);
  const std::size_t pathStart = rest.find_first_of("/?#\\");
  std::string_view authority = rest.substr(0, pathStart);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string port;
  const std::size_t closeBracket = authority.find(']');
  const std::size_t colon =
      authority.find(':', closeBracket == std::string_view::npos ? 0 : closeBracket);
  if (colon != std::string_view::npos) port = std::string(authority.substr(colon));
  std::string_view path;
  if (pathStart != std::string_view::npos) {
    path = rest.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
  }
  return scheme + "://" + host + port + std::string(path);
}

std::vector<std::string> SplitHostList(std::string_view text) {
  std::vector<std::string> entries;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = text.find_first_of(", \t;", i);
    const std::string_view entry = text.substr(i, end == std::string_view::npos ? text.size() - i : end - i);
    if (!entry.empty()) entries.emplace_back(entry);
    i = end == std::string_view::npos ? text.size() : end + 1;
  }
  return entries;
}

bool IsHostListEntry(std::string_view entry) {
  std::string_view name = entry;
  if (name.substr(0, 2) == "*.") name.remove_prefix(2);
  return !name.empty() && name.front() != '.' && name.back() != '.' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x80 && (std::isalnum(byte) || c == '-' || c == '.');
         });
}

std::vector<std::string> ParseHostList(std::string_view text) {
  std::vector<std::string> hosts;
  for (const std::string& entry : SplitHostList(text)) {
    if (IsHostListEntry(entry)) hosts.push_back(Lower(entry));
  }
  return hosts;
}

std::string HostListEntryFix(std::string_view entry) {
  std::string host = entry.find("//") != std::string_view::npos ? HostOf(entry) : Lower(entry);
  host = host.substr(0, host.find_first_of("/?#"));
  if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
  const std::size_t at = host.rfind('@');
  if (at != std::string::npos) host.erase(0, at + 1);
  return IsHostListEntry(host) ? host : std::string();
}

bool HostMatches(std::string_view host, std::string_view entry) {
  if (host.empty() || entry.empty()) return false;
  const std::string lowerHost = Lower(host);
  const std::string lowerEntry = Lower(entry);
  if (lowerEntry.size() > 2 && lowerEntry.compare(0, 2, "*.") == 0) {
    const std::string_view suffix = std::string_view(lowerEntry).substr(1);  // ".example.net"
    return lowerHost.size() > suffix.size() &&
           lowerHost.compare(lowerHost.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return lowerHost == lowerEntry;
}

bool IsHttpAddress(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  return (scheme == "http" || scheme == "https") && !HostOf(address).empty();
}

bool IsSameSite(std::string_view a, std::string_view b) {
  if (!IsHttpAddress(a) || !IsHttpAddress(b)) return false;
  return SiteOf(HostOf(a)) == SiteOf(HostOf(b));
}

bool IsPageNavigationAllowed(std::string_view address) {
  static const std::array<const char*, 5> kAllowed = {"http", "https", "about", "data", "blob"};
  const std::string scheme = SchemeOf(address);
  return std::find(kAllowed.begin(), kAllowed.end(), scheme) != kAllowed.end();
}

std::string SafeDownloadName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) continue;
    out += c;
  }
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
  if (gaveUp) return false;
  while (!deaths.empty() && nowMs - deaths.front() >= kWindowMs) deaths.pop_front();
  deaths.push_back(nowMs);
  if (static_cast<int>(deaths.size()) > kLimit) gaveUp = true;
  return !gaveUp;
}

}  // namespace pagerules
