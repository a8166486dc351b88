#pragma once
// Addresses: their pieces (scheme, host, site, place) and the rules that say which ones the
// program follows, fetches or compares. Letters are compared as ASCII whatever the process's
// locale, so that a byte of a GBK or UTF-8 host is never taken for a letter.
#include <string>
#include <string_view>

namespace net {

// `text` with the ASCII letters A-Z lower-cased; every other byte as it is.
std::string AsciiLower(std::string_view text);

// The lower-cased scheme of an address ("HTTP://x" -> "http"): a letter, then letters, digits,
// '+', '-' or '.', before the first ':'. Empty when the address has none.
std::string SchemeOf(std::string_view address);

// The lower-cased host of an address with an authority, "scheme://..." or "//..."
// ("http://User@Host:80/x" -> "host"); IPv6 hosts keep their brackets. Empty for an address
// without an authority ("mailto:a@b", "http:host", "http:/x//host").
std::string HostOf(std::string_view address);

// The site of a host: its registrable domain under the public-suffix list ("a.game.com.cn" ->
// "game.com.cn"); an IP address, a single-label host (localhost) or a public suffix itself is
// its own site.
std::string SiteOf(std::string_view host);

// The place an address names, without what a document may change about itself or what names no
// place: "scheme://host[:port]/path", scheme and host lower-cased, userinfo, query and fragment
// dropped. Empty for an address without a scheme or a host.
std::string PlaceOf(std::string_view address);

// An address the program follows on someone else's word (a platform's reply, a login page's
// navigation, a link handed to the browser): http:// or https:// with something after the "//"
// and no blanks or control characters; the scheme's letters in any case. Everything else
// (file:, data:, javascript:, about:, other schemes, relative text) is not a web address.
bool IsWebAddress(std::string_view address);

// An http or https address with a host, as the engine reports documents' addresses.
bool IsHttpAddress(std::string_view address);

// Whether two http(s) addresses are of the same site.
bool IsSameSite(std::string_view a, std::string_view b);

// Whether the address starts with "http://" or "https://" in any case: all the HTTP client asks
// before handing an address to curl, which reads the rest.
bool HasHttpScheme(std::string_view address);

}  // namespace net
