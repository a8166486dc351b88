// Address pieces and the rules on them, read from the same text by every caller.
#include <gtest/gtest.h>

#include <string>

#include "core/net/WebAddress.h"

namespace {

// One address and the expected result of every accessor; place is the address with scheme and host
// lower-cased and userinfo, query and fragment dropped, and it is empty whenever scheme or host is
// missing.
struct AddressCase {
  std::string address;
  std::string scheme;
  std::string host;
  std::string place;
  bool web;     // IsWebAddress
  bool http;    // IsHttpAddress
  bool prefix;  // HasHttpScheme
};

class AddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTable, Pieces) {
  const AddressCase& c = GetParam();
  // Truncated so the case with the 100003-character host does not flood failure output.
  const std::string shown = c.address.substr(0, 80);
  EXPECT_EQ(net::SchemeOf(c.address), c.scheme) << shown;
  EXPECT_EQ(net::HostOf(c.address), c.host) << shown;
  EXPECT_EQ(net::PlaceOf(c.address), c.place) << shown;
  EXPECT_EQ(net::IsWebAddress(c.address), c.web) << shown;
  EXPECT_EQ(net::IsHttpAddress(c.address), c.http) << shown;
  EXPECT_EQ(net::HasHttpScheme(c.address), c.prefix) << shown;
}

const std::string kLongHost = std::string(100000, 'a') + ".cn";

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressTable,
    ::testing::Values(
        AddressCase{"http://game.cn/pay", "http", "game.cn", "http://game.cn/pay", true, true,
                    true},
        AddressCase{"HTTPS://User:pw@Game.CN:8080/a/B?q=1#f", "https", "game.cn",
                    "https://game.cn:8080/a/B", true, true, true},
        AddressCase{"HtTp://a.b", "http", "a.b", "http://a.b", true, true, true},
        AddressCase{"https://a.b?x#y", "https", "a.b", "https://a.b", true, true, true},
        // Without the "//" there is no host, whatever follows.
        AddressCase{"http:game.cn", "http", "", "", false, false, false},
        AddressCase{"http:/game.cn", "http", "", "", false, false, false},
        AddressCase{"http:/x//evil.cn/", "http", "", "", false, false, false},
        AddressCase{"data:text/html,<a href=//evil.cn>", "data", "", "", false, false, false},
        // Empty hosts: the client's prefix takes them, and curl refuses them.
        AddressCase{"http://", "http", "", "", false, false, true},
        AddressCase{"https:", "https", "", "", false, false, false},
        AddressCase{"http:///path", "http", "", "", true, false, true},
        AddressCase{"http://@/", "http", "", "", true, false, true},
        // Userinfo is not the host; the last '@' ends it; a backslash ends the authority.
        AddressCase{"http://a@b/", "http", "b", "http://b/", true, true, true},
        AddressCase{"http://game.cn@evil.cn/x", "http", "evil.cn", "http://evil.cn/x", true, true,
                    true},
        AddressCase{"http://a@b@c.cn", "http", "c.cn", "http://c.cn", true, true, true},
        AddressCase{"http://evil.cn\\@game.cn/", "http", "evil.cn", "http://evil.cn\\@game.cn/",
                    true, true, true},
        AddressCase{"http://game.cn?to=//evil.cn", "http", "game.cn", "http://game.cn", true, true,
                    true},
        // Ports and IPv6 literals.
        AddressCase{"http://game.cn:8080", "http", "game.cn", "http://game.cn:8080", true, true,
                    true},
        AddressCase{"http://127.0.0.1:81/p#x", "http", "127.0.0.1", "http://127.0.0.1:81/p", true,
                    true, true},
        AddressCase{"http://[::1]:8080/x", "http", "[::1]", "http://[::1]:8080/x", true, true,
                    true},
        AddressCase{"https://[2001:DB8::1]/", "https", "[2001:db8::1]", "https://[2001:db8::1]/",
                    true, true, true},
        // Blanks and control characters: a host can be read, but the address is not followed.
        AddressCase{"http://game.cn/a b", "http", "game.cn", "http://game.cn/a b", false, true,
                    true},
        AddressCase{"http://game.cn/\n", "http", "game.cn", "http://game.cn/\n", false, true, true},
        AddressCase{"http://game.cn/\x7f", "http", "game.cn", "http://game.cn/\x7f", false, true,
                    true},
        AddressCase{" http://game.cn/", "", "", "", false, false, false},
        // Bytes beyond ASCII stay as they are.
        AddressCase{"HTTP://\xD3\xCE\xCF\xB7.CN/", "http", "\xD3\xCE\xCF\xB7.cn",
                    "http://\xD3\xCE\xCF\xB7.cn/", true, true, true},
        // Other schemes.
        AddressCase{"javascript:alert(1)", "javascript", "", "", false, false, false},
        AddressCase{"javascript://%0aalert(1)", "javascript", "%0aalert(1)",
                    "javascript://%0aalert(1)", false, false, false},
        AddressCase{"file:///etc/passwd", "file", "", "", false, false, false},
        AddressCase{"FILE://host/share", "file", "host", "file://host/share", false, false, false},
        AddressCase{"ftp://game.cn/", "ftp", "game.cn", "ftp://game.cn/", false, false, false},
        AddressCase{"httpx://game.cn/", "httpx", "game.cn", "httpx://game.cn/", false, false,
                    false},
        AddressCase{"mailto:a@b.c", "mailto", "", "", false, false, false},
        AddressCase{"about:blank", "about", "", "", false, false, false},
        // No scheme: relative, scheme-relative, drive paths, nothing.
        AddressCase{"//cdn.game.cn/x.js", "", "cdn.game.cn", "", false, false, false},
        AddressCase{"/gm/chat", "", "", "", false, false, false},
        AddressCase{"1http://game.cn", "", "", "", false, false, false},
        AddressCase{"C:\\Games\\run.exe", "c", "", "", false, false, false},
        AddressCase{"", "", "", "", false, false, false},
        // Very long input.
        AddressCase{"http://" + kLongHost + "/", "http", kLongHost, "http://" + kLongHost + "/",
                    true, true, true}));

// SiteOf lower-cases, drops a trailing dot and keeps the label just left of a public suffix such
// as co.uk; a host that is itself a public suffix, a single label, an IP literal or empty comes
// back whole.
TEST(WebAddress, SitesAreRegistrableDomains) {
  const struct {
    const char* host;
    const char* site;
  } cases[] = {
      {"s1.game.com", "game.com"},
      {"S1.Game.COM.", "game.com"},
      {"a.b.example.co.uk", "example.co.uk"},
      {"com.cn", "com.cn"},
      {"localhost", "localhost"},
      {"127.0.0.1", "127.0.0.1"},
      {"[::1]", "[::1]"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(net::SiteOf(c.host), c.site) << c.host;

  // IsSameSite compares the sites of two addresses, ignoring port and whether the scheme is http
  // or https.
  EXPECT_TRUE(net::IsSameSite("http://a.game.com/x", "HTTPS://b.Game.com"));
  EXPECT_TRUE(net::IsSameSite("http://127.0.0.1:1/", "http://127.0.0.1:2/"));
  // game.com.cn is its own site, not a subdomain of game.com.
  EXPECT_FALSE(net::IsSameSite("http://game.com", "http://game.com.cn"));
  // Any scheme other than http or https makes the pair different even when the host matches.
  EXPECT_FALSE(net::IsSameSite("http://game.com", "mailto:x@game.com"));
  EXPECT_FALSE(net::IsSameSite("http://game.com", "ftp://game.com"));
}

TEST(WebAddress, LowerCaseTouchesAsciiLettersOnly) {
  // Only A to Z change; bytes of 0x80 and above pass through, so multibyte text is never altered.
  EXPECT_EQ(net::AsciiLower("AbC-Z_09\xC4\xD6\xC9"), "abc-z_09\xC4\xD6\xC9");
  EXPECT_EQ(net::AsciiLower(""), "");
}

}  // namespace
