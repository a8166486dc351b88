#include "core/net/CaBundle.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/net/HttpClient.h"

namespace net {

const std::vector<std::string>& KnownCaBundles() {
  static const std::vector<std::string> bundles = {
      "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Alpine, Gentoo
      "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL, CentOS
      "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // Fedora, RHEL (the extracted store)
      "/etc/ssl/ca-bundle.pem",                             // openSUSE, SLES
      "/var/lib/ca-certificates/ca-bundle.pem",             // openSUSE (the generated store)
      "/etc/ssl/cert.pem",                                  // Alpine, Arch, Void
      "/etc/pki/tls/cacert.pem",                            // Mageia, older RHEL
  };
  return bundles;
}

std::string ChooseCaBundle(const std::string& named, const std::string& builtIn,
                           const std::function<bool(const std::string&)>& isFile) {
  if (!named.empty() && isFile(named)) return named;
  if (!builtIn.empty() && isFile(builtIn)) return {};
  for (const std::string& candidate : KnownCaBundles())
    if (isFile(candidate)) return candidate;
  return {};
}

std::string UseSystemCaBundle() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  const std::string builtIn = info != nullptr && info->cainfo != nullptr ? info->cainfo : "";
  const char* named = std::getenv("SSL_CERT_FILE");
  const auto isFile = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  const std::string chosen = ChooseCaBundle(named != nullptr ? named : "", builtIn, isFile);
  if (!chosen.empty()) {
    SetHttpTrustedCaFile(chosen);
    return chosen;
  }
  return isFile(builtIn) ? builtIn : std::string();
}

}  // namespace net
