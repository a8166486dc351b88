#pragma once
// Where the certificate authorities for HTTPS lookups come from. The libcurl a portable bundle
// carries knows only the CA file of the distribution it was built on; elsewhere the system's
// bundle lies in another place.
#include <functional>
#include <string>
#include <vector>

namespace net {

// The CA file requests should trust, or empty to leave libcurl's own default: `named` (the
// user's SSL_CERT_FILE) when it is a file, else nothing when `builtIn` (libcurl's default) is a
// file, else the first of `systemBundles` that is a file. Empty too when none is.
std::string ChooseCaBundle(const std::string& named, const std::string& builtIn,
                           const std::vector<std::string>& systemBundles,
                           const std::function<bool(const std::string&)>& isFile);

// At start-up: hands the system's CA bundle to every later request when libcurl's default is
// missing. Returns the file requests trust ("" when none was found).
std::string UseSystemCaBundle();

}  // namespace net
