/*
 * Splits addresses into scheme, host, site and place by walking string views by hand, and builds
 * the http(s) rules on those pieces. AfterAuthorityMark finds the authority and HostAndPort trims
 * it, and both HostOf and PlaceOf use them. SiteOf asks libpsl's built-in list only about dotted
 * hosts that are not IP addresses. IsSameSite and IsHttpAddress combine these pieces, while
 * HasHttpScheme looks only at the first eight bytes.
 */
#include "core/net/WebAddress.h"

#include <libpsl.h>

#include <algorithm>

namespace net {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and control characters have no place in an address.
bool IsBlankOrControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Covers space, every C0 control and DEL, while bytes 0x80 and above pass, so UTF-8 or GBK text
  // is allowed.
  return u <= 0x20 || u == 0x7F;
}

bool IsSchemeName(std::string_view scheme) {
  if (scheme.empty() || !IsAsciiLetter(scheme.front())) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
  });
}

bool IsIpAddress(const std::string& host) {
  if (!host.empty() && host.front() == '[') return true;
  return !host.empty() &&
         std::all_of(host.begin(), host.end(), [](char c) { return IsAsciiDigit(c) || c == '.'; });
}

// Sets `rest` to what follows the "//" that opens the address's authority; false when it has none.
// That "//" counts only at the start of the address or right after its scheme.
bool AfterAuthorityMark(std::string_view address, std::string_view* rest) {
  std::size_t start = 0;
  if (address.substr(0, 2) != "//") {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || !IsSchemeName(address.substr(0, colon))) return false;
    if (address.substr(colon + 1, 2) != "//") return false;
    start = colon + 1;
  }
  *rest = address.substr(start + 2);
  return true;
}

// The host and port of an authority: userinfo dropped, ended by the path, query or fragment (a
// backslash ends it too, as browsers read http addresses).
std::string_view HostAndPort(std::string_view rest) {
  rest = rest.substr(0, rest.find_first_of("/?#\\"));
  // The path was cut off first, so an '@' there is never taken, and rfind keeps the last '@':
  // "a@b@host:80" gives "host:80".
  const std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  return rest;
}

bool IsHttpScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string SchemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view scheme = address.substr(0, colon);
  return IsSchemeName(scheme) ? AsciiLower(scheme) : std::string();
}

std::string HostOf(std::string_view address) {
  std::string_view rest;
  if (!AfterAuthorityMark(address, &rest)) return {};
  const std::string_view hostAndPort = HostAndPort(rest);
  if (!hostAndPort.empty() && hostAndPort.front() == '[') {
    const std::size_t close = hostAndPort.find(']');
    // Keeps the host up to and including ']', and with no ']' keeps the whole authority.
    return AsciiLower(hostAndPort.substr(0, close == std::string_view::npos ? close : close + 1));
  }
  return AsciiLower(hostAndPort.substr(0, hostAndPort.find(':')));
}

std::string SiteOf(std::string_view hostText) {
  std::string host = AsciiLower(hostText);
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty() || IsIpAddress(host) || host.find('.') == std::string::npos) return host;
  // When libpsl finds no registrable domain, as for a public suffix itself, the host stands as its
  // own site.
  const char* domain = psl_registrable_domain(psl_builtin(), host.c_str());
  return domain != nullptr ? std::string(domain) : host;
}

std::string PlaceOf(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  const std::string host = HostOf(address);
  if (scheme.empty() || host.empty()) return {};
  std::string_view rest;
  AfterAuthorityMark(address, &rest);
  const std::string_view authority = HostAndPort(rest);
  std::string port;
  const std::size_t closeBracket = authority.find(']');
  const std::size_t colon =
      authority.find(':', closeBracket == std::string_view::npos ? 0 : closeBracket);
  if (colon != std::string_view::npos) port = std::string(authority.substr(colon));
  std::string_view path;
  const std::size_t pathStart = rest.find_first_of("/?#\\");
  if (pathStart != std::string_view::npos) {
    path = rest.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
  }
  return scheme + "://" + host + port + std::string(path);
}

bool IsWebAddress(std::string_view address) {
  if (!IsHttpScheme(SchemeOf(address))) return false;
  const std::size_t colon = address.find(':');
  // Something must follow the "//".
  if (address.substr(colon + 1, 2) != "//" || address.size() <= colon + 3) return false;
  return std::none_of(address.begin(), address.end(), IsBlankOrControl);
}

bool IsHttpAddress(std::string_view address) {
  return IsHttpScheme(SchemeOf(address)) && !HostOf(address).empty();
}

bool IsSameSite(std::string_view a, std::string_view b) {
  if (!IsHttpAddress(a) || !IsHttpAddress(b)) return false;
  return SiteOf(HostOf(a)) == SiteOf(HostOf(b));
}

bool HasHttpScheme(std::string_view address) {
  const std::string start = AsciiLower(address.substr(0, 8));
  return start.compare(0, 7, "http://") == 0 || start == "https://";
}

}  // namespace net
