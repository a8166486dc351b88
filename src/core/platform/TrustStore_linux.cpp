#include "core/platform/TrustStore.h"

namespace platform {

const std::vector<std::string>& SystemCaBundles() {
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

}  // namespace platform
