#include "core/net/CaBundle.h"

#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/net/HttpClient.h"
#include "core/platform/TrustStore.h"

namespace net {

std::string ChooseCaBundle(const std::string& named, const std::string& builtIn,
                           const std::vector<std::string>& systemBundles,
                           const std::function<bool(const std::string&)>& isFile) {
  if (!named.empty() && isFile(named)) return named;
  if (!builtIn.empty() && isFile(builtIn)) return {};
  for (const std::string& candidate : systemBundles)
    if (isFile(candidate)) return candidate;
  return {};
}

std::string UseSystemCaBundle() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  const std::string builtIn = info != nullptr && info->cainfo != nullptr ? info->cainfo : "";
  const char* named = std::getenv("SSL_CERT_FILE");
  const auto isFile = [](const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
  };
  const std::string chosen =
      ChooseCaBundle(named != nullptr ? named : "", builtIn, platform::SystemCaBundles(), isFile);
  if (!chosen.empty()) {
    SetHttpTrustedCaFile(chosen);
    return chosen;
  }
  return isFile(builtIn) ? builtIn : std::string();
}

}  // namespace net
