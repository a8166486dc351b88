/*
 * Reports the first network adapter's hardware address at most once per marker file.
 * StartAdapterReport chooses the marker's place and runs ReportAdapterAddress on a background
 * worker. That call expands the configured address with the formatted hardware address, fetches it
 * and writes the reply into a newly created marker. The marker's existence is the only state kept,
 * and once it exists later runs do nothing. ChooseMarkerPlace prefers flag.txt beside the program,
 * else a per-package file in the user's state folder named by a stable hash.
 */
#include "core/net/AdapterReport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/config/LauncherConfig.h"
#include "core/net/BackgroundWork.h"
#include "core/net/HttpClient.h"
#include "core/platform/Adapters.h"
#include "core/platform/Paths.h"

namespace adapterreport {

// A path with no separator gives a bare "flag.txt", which ChooseMarkerPlace does not accept as
// absolute.
std::string MarkerPath(const std::string& programPath) {
  const std::size_t separator = programPath.find_last_of(platform::PathSeparator());
  const std::string folder =
      separator == std::string::npos ? std::string() : programPath.substr(0, separator + 1);
  return folder + "flag.txt";
}

std::string PackageKey(const std::string& packagePath) {
  // FNV-1a: stable across builds and machines, which std::hash is not.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : packagePath) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

MarkerPlace ChooseMarkerPlace(const std::string& programPath, bool programFolderWritable,
                              const std::string& stateFolder, const std::string& packagePath) {
  const std::string beside = MarkerPath(programPath);
  // A program under /usr/ never gets its marker beside it, even when that folder is writable.
  const bool systemFolder = beside.rfind("/usr/", 0) == 0;
  const bool absolute = !beside.empty() && beside[0] == platform::PathSeparator();
  if (programFolderWritable && absolute && !systemFolder) return {beside, false};
  // The fallback needs a state folder starting with '/' and a non-empty package path. Otherwise
  // the returned empty path tells the caller to skip reporting.
  if (stateFolder.empty() || stateFolder[0] != '/' || packagePath.empty()) return {};
  return {stateFolder + "/Launcher/flag-" + PackageKey(packagePath) + ".txt", true};
}

std::string FormatAdapterAddress(const std::vector<unsigned char>& hardwareAddress) {
  char text[18];
  unsigned char b[6] = {0, 0, 0, 0, 0, 0};
  // Shorter addresses are padded with zero bytes and longer ones are cut to six. {0x0A, 0x1B}
  // gives 0A:1B:00:00:00:00.
  for (std::size_t i = 0; i < 6 && i < hardwareAddress.size(); ++i) b[i] = hardwareAddress[i];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4],
                b[5]);
  return text;
}

bool ExpandReportAddress(const std::string& format, const std::string& adapterText,
                         std::string& address) {
  address.clear();
  bool placed = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      address += format[i];
      continue;
    }
    // A '%' at the very end reads the directive '\0', which fails like any unknown directive.
    const char directive = i + 1 < format.size() ? format[i + 1] : '\0';
    if (directive == '%') {
      address += '%';
    } else if (directive == 's' && !placed) {
      address += adapterText;
      placed = true;
    } else {
      address.clear();
      return false;
    }
    // Steps past the directive character so it is not copied as text.
    ++i;
  }
  // The limit applies to the expanded text, where the two-character %s has become 17 characters.
  if (address.size() > kMaxAddressLength) {
    address.clear();
    return false;
  }
  return true;
}

}  // namespace adapterreport

// Runs on the calling thread with the platform's adapter source and no cancellation.
void ReportAdapterAddress(const std::string& markerPath, const LauncherSettings& settings) {
  ReportAdapterAddress(markerPath, settings, platform::FirstAdapterHardwareAddress);
}

std::unique_ptr<net::BackgroundWork> StartAdapterReport(const std::string& programPath,
                                                        const std::string& packagePath,
                                                        const LauncherSettings& settings) {
  // With no report address, no marker place is chosen and no work starts.
  if (settings.macCountApiUrl.empty()) return nullptr;
  const std::size_t separator = programPath.find_last_of(platform::PathSeparator());
  // Writability is checked on the folder including its trailing separator. A program path with no
  // separator counts as not writable.
  const bool writable = separator != std::string::npos &&
                        platform::IsWritableFolder(programPath.substr(0, separator + 1));
  std::error_code error;
  // The canonical form lets different spellings of one package share a key. If canonicalising
  // fails, the path is hashed as given.
  std::string package = std::filesystem::weakly_canonical(packagePath, error).string();
  if (error) package = packagePath;
  const adapterreport::MarkerPlace place =
      adapterreport::ChooseMarkerPlace(programPath, writable, platform::UserStateFolder(), package);
  if (place.path.empty()) return nullptr;
  // place and settings are captured by copy, so the work uses no caller object after this returns.
  return std::make_unique<net::BackgroundWork>([place, copy = settings](
                                                   const net::Cancellation& cancellation) {
    if (place.inStateFolder) {
      // Private to the user: the folder tells which packages they have run.
      std::error_code made;
      const std::filesystem::path folder = std::filesystem::path(place.path).parent_path();
      // Errors from both calls land in `made` and are not checked. If the folder is missing, the
      // marker's fopen fails and nothing is reported.
      std::filesystem::create_directories(folder, made);
      // The folder's permissions are replaced with owner read, write and execute only.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, made);
    }
    ReportAdapterAddress(place.path, copy, platform::FirstAdapterHardwareAddress, &cancellation);
    return net::BackgroundWork::Completion();
  });
}

void ReportAdapterAddress(const std::string& markerPath, const LauncherSettings& settings,
                          const AdapterAddressSource& firstAdapter,
                          const net::Cancellation* cancellation) {
  if (settings.macCountApiUrl.empty() || markerPath.empty()) return;
  const std::string& marker = markerPath;
  std::error_code error;
  // symlink_status does not follow links, so a link at the marker's name counts as present even
  // when its target is missing.
  const auto status = std::filesystem::symlink_status(marker, error);
  // A missing marker reports "not found" together with an error code; any other error means
  // the name cannot be checked, so nothing is done.
  if (status.type() != std::filesystem::file_type::not_found) return;

  // A format that cannot be expanded is refused before the marker is made, so a corrected
  // package still reports.
  const std::string format = settings.macCountApiUrl.str();
  std::string address;
  // The test placeholder has the same 17 characters as any formatted address, so the length check
  // that passes here also passes for the real address.
  if (!adapterreport::ExpandReportAddress(format, "00:00:00:00:00:00", address)) return;

  // "x": never replaces or follows anything that appeared since the check above.
  std::FILE* file = std::fopen(marker.c_str(), "wbx");
  // fopen also fails when the marker appeared in the meantime, so two concurrent runs cannot both
  // report.
  if (!file) return;

  std::vector<unsigned char> hardwareAddress;
  // The marker remains even when reading the adapter or the second expansion fails, so that run is
  // never retried.
  if (firstAdapter && firstAdapter(hardwareAddress) && !hardwareAddress.empty() &&
      adapterreport::ExpandReportAddress(
          format, adapterreport::FormatAdapterAddress(hardwareAddress), address)) {
    std::string reply;
    CHttpClient client(adapterreport::kUserAgent);
    client.SetCancellation(cancellation);
    // Only the reply body is written. An empty reply leaves a zero-byte marker, which still blocks
    // later reports.
    client.Get(address.c_str(), nullptr, reply);
    if (!reply.empty()) std::fwrite(reply.data(), 1, reply.size(), file);
  }
  std::fclose(file);
}
