#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/net/CaBundle.h"
#include "core/platform/TrustStore.h"

namespace {

struct Layout {
  const char* name;
  std::vector<std::string> files;  // the files of the machine's CA store
  std::string named;               // SSL_CERT_FILE
  std::string builtIn;             // libcurl's default
  std::string expected;            // "" leaves libcurl's default
};

TEST(CaBundleTest, TheSystemBundleIsFoundWhereEachDistributionKeepsIt) {
  const std::string debian = "/etc/ssl/certs/ca-certificates.crt";
  const Layout layouts[] = {
      {"Debian with a Debian-built libcurl", {debian}, "", debian, ""},
      {"Debian, libcurl built elsewhere", {debian}, "", "/etc/pki/tls/certs/ca-bundle.crt", debian},
      {"Ubuntu, no built-in default", {debian, "/etc/ssl/cert.pem"}, "", "", debian},
      {"Fedora",
       {"/etc/pki/tls/certs/ca-bundle.crt", "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem"},
       "",
       debian,
       "/etc/pki/tls/certs/ca-bundle.crt"},
      {"RHEL with only the extracted store",
       {"/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem"},
       "",
       debian,
       "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem"},
      {"openSUSE",
       {"/etc/ssl/ca-bundle.pem", "/var/lib/ca-certificates/ca-bundle.pem"},
       "",
       debian,
       "/etc/ssl/ca-bundle.pem"},
      {"openSUSE, generated store only",
       {"/var/lib/ca-certificates/ca-bundle.pem"},
       "",
       debian,
       "/var/lib/ca-certificates/ca-bundle.pem"},
      {"Arch", {debian, "/etc/ssl/cert.pem"}, "", "/etc/pki/tls/certs/ca-bundle.crt", debian},
      {"Alpine without ca-certificates", {"/etc/ssl/cert.pem"}, "", debian, "/etc/ssl/cert.pem"},
      {"Mageia", {"/etc/pki/tls/cacert.pem"}, "", debian, "/etc/pki/tls/cacert.pem"},
      {"no store at all", {}, "", debian, ""},
      {"the user's own file wins",
       {debian, "/home/p/ca.pem"},
       "/home/p/ca.pem",
       debian,
       "/home/p/ca.pem"},
      {"the user's file is missing",
       {"/etc/ssl/ca-bundle.pem"},
       "/home/p/gone.pem",
       debian,
       "/etc/ssl/ca-bundle.pem"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::set<std::string> files(layout.files.begin(), layout.files.end());
    EXPECT_EQ(net::ChooseCaBundle(layout.named, layout.builtIn, platform::SystemCaBundles(),
                                  [&](const std::string& path) { return files.count(path) > 0; }),
              layout.expected);
  }
}

}  // namespace
