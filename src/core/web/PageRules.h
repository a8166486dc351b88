#pragma once
// Decisions about what pages may do: which addresses a page may navigate to, what a download may
// be called, when a page's script dialogs may be stopped, when a dead renderer's page is loaded
// again; and the `trustedHosts` setting's host list. Plain data in, plain answers out. The
// address pieces these stand on are in core/net/WebAddress.h.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pagerules {

// The entries of a `trustedHosts` value as written: separated by commas, semicolons or blanks.
std::vector<std::string> SplitHostList(std::string_view text);
// Whether an entry is a host name or a "*." pattern (ASCII letters, digits, '-' and '.').
bool IsHostListEntry(std::string_view entry);
// The hosts of a `trustedHosts` value, lower-cased; entries that are not host names or "*."
// patterns are dropped.
std::vector<std::string> ParseHostList(std::string_view text);
// For an entry that is not a host name: the host it most likely means ("https://a.net:81/x" ->
// "a.net"), empty when none can be told.
std::string HostListEntryFix(std::string_view entry);
// Whether a host is named by an entry: exactly, or as a sub-host of a "*.suffix" entry.
bool HostMatches(std::string_view host, std::string_view entry);

// Whether a page's own navigation (any frame, by script or by click) may go to the address:
// http, https, and the engine's inner documents (about:, data:, blob:). Everything else, file:
// and every scheme the desktop would hand to another program included, is refused.
bool IsPageNavigationAllowed(std::string_view address);

// The name a page's download is offered under: the last part of the name the page gives, without
// control characters and without leading dots or blanks (a download never names a hidden file);
// "download" when nothing is left.
std::string SafeDownloadName(std::string_view name);

// Counts a page's script dialogs. More than `limit` within `windowMs` offers the player to stop
// them; a player who declines gets another `limit` before being asked again.
class DialogFlood {
 public:
  static constexpr int kLimit = 3;
  static constexpr std::int64_t kWindowMs = 10000;

  // Records a dialog shown at `nowMs`; true when this one should first offer to stop dialogs.
  bool Record(std::int64_t nowMs);
  // The player declined: counting starts again from the dialog that asked.
  void Declined();
  void Stop() { stopped = true; }
  bool Stopped() const { return stopped; }
  // A new top document: its dialogs are counted afresh and allowed again.
  void Reset();

 private:
  std::deque<std::int64_t> shown;
  bool stopped = false;
};

// Renderer deaths of one page: the page is loaded again after each death, except when this death
// is the (kLimit+1)-th within kWindowMs; then reloading stops for good.
class CrashReload {
 public:
  static constexpr int kLimit = 3;
  static constexpr std::int64_t kWindowMs = 60000;

  // Records a death at `nowMs`; true when the page should be loaded again.
  bool Record(std::int64_t nowMs);
  bool GaveUp() const { return gaveUp; }

 private:
  std::deque<std::int64_t> deaths;
  bool gaveUp = false;
};

// How many windows pages may have opened at the same time.
constexpr std::size_t kMaxPopupWindows = 5;

}  // namespace pagerules
