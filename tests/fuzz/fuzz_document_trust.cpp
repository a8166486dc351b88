// Fuzz target: the trust rule over loads, a page's record of trusted documents, the trustedHosts
// list and the names downloads are offered under.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/web/DocumentTrust.h"
#include "core/web/PageRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitFuzzInput(data, size, 4);
  const std::string& address = parts[0];
  const std::string& initiator = parts[1];
  trust::Rule rule;
  rule.markers = {parts[2]};
  rule.trustedHosts = pagerules::ParseHostList(parts[3]);

  // An untrusted document's load is trusted only on a named host; nothing but the web is.
  const trust::Verdict untrusted =
      trust::Judge(rule, {address, trust::Starter::UntrustedDocument, initiator});
  trust::Rule noHosts = rule;
  noHosts.trustedHosts.clear();
  if (trust::Judge(noHosts, {address, trust::Starter::UntrustedDocument, initiator}) ==
      trust::Verdict::Trusted)
    __builtin_trap();
  const trust::Verdict program = trust::Judge(rule, {address, trust::Starter::Program, ""});
  if ((program == trust::Verdict::Trusted) != !trust::OriginOf(address).empty()) __builtin_trap();
  (void)untrusted;

  trust::PageDocuments page;
  page.SetRule(rule);
  page.Loading({address, trust::Starter::Program, ""}, true, 0);
  page.Created("top", address, true, 1);
  const trust::Starter starter = page.TrustsOrigin(initiator, 2)
                                     ? trust::Starter::TrustedDocument
                                     : trust::Starter::UntrustedDocument;
  page.Loading({initiator, starter, trust::OriginOf(address)}, false, 2);
  page.Created("frame", initiator, false, 3);
  page.Gone("frame");
  if (page.Trusts("frame")) __builtin_trap();
  (void)page.VerdictFor(initiator);

  for (const std::string& entry : pagerules::SplitHostList(parts[3])) {
    const std::string fix = pagerules::HostListEntryFix(entry);
    if (!fix.empty() && !pagerules::IsHostListEntry(fix)) __builtin_trap();
  }

  const std::string name = pagerules::SafeDownloadName(address);
  if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos)
    __builtin_trap();
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
  }
  return 0;
}
