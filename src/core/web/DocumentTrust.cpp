/*
 * Tracks which documents of one page are trusted, fed by two event streams. Loading judges each
 * load the engine asks for and records top-frame loads and trusted frame loads still on their way.
 * Created then matches each new document against those records before admitting it by id. Refusals
 * are remembered by address so later log lines can give a reason. Gone, Clear and a new top
 * document shrink the trusted map, and the queries read it together with topLoads and pending.
 */
#include "core/web/DocumentTrust.h"

#include <algorithm>

#include "core/net/WebAddress.h"
#include "core/web/PageRules.h"

namespace trust {
namespace {

// The document an address names: a fragment is the document's own business.
std::string KeyOf(std::string_view address) {
  return std::string(address.substr(0, address.find('#')));
}

bool HoldsMarker(const Rule& rule, std::string_view address) {
  return std::any_of(rule.markers.begin(), rule.markers.end(), [&](const std::string& marker) {
    // An empty marker would be found in every address: it trusts nothing.
    return !marker.empty() && address.find(marker) != std::string_view::npos;
  });
}

bool OnTrustedHost(const Rule& rule, std::string_view address) {
  const std::string host = net::HostOf(address);
  return std::any_of(rule.trustedHosts.begin(), rule.trustedHosts.end(),
                     [&](const std::string& entry) { return pagerules::HostMatches(host, entry); });
}

}  // namespace

std::string OriginOf(std::string_view address) {
  if (!net::IsHttpAddress(address)) return {};
  const std::string place = net::PlaceOf(address);
  const std::size_t pathStart = place.find('/', place.find("//") + 2);
  return place.substr(0, pathStart);
}

Verdict Judge(const Rule& rule, const Load& load) {
  if (!net::IsHttpAddress(load.address)) return Verdict::NotWeb;
  // A trusted host wins before the starter is looked at, so even an untrusted document's
  // navigation there is trusted. Markers and same-site are checked only for trusted-document
  // starts.
  if (OnTrustedHost(rule, load.address)) return Verdict::Trusted;
  switch (load.starter) {
    case Starter::Program:
      return Verdict::Trusted;
    case Starter::UntrustedDocument:
      return Verdict::StartedByUntrusted;
    case Starter::TrustedDocument:
      break;
  }
  if (HoldsMarker(rule, load.address)) return Verdict::Trusted;
  if (net::IsHttpAddress(load.initiator) && net::IsSameSite(load.initiator, load.address))
    return Verdict::Trusted;
  return Verdict::OtherSite;
}

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Trusted:
      return "trusted";
    case Verdict::NotWeb:
      return "it is not an http(s) document";
    case Verdict::StartedByUntrusted:
      return "it was loaded by a document the program does not trust";
    case Verdict::OtherSite:
      return "it is on another site than the page that loaded it and its address holds no game "
             "marker";
    case Verdict::NoLoad:
      return "neither the program nor a trusted page of the game loaded it";
  }
  return {};
}

void PageDocuments::Remember(const std::string& key, Verdict verdict) {
  // Only refusals are kept, at most kMaxVerdicts, oldest dropped first.
  if (verdict == Verdict::Trusted) return;
  verdicts.emplace_back(key, verdict);
  if (verdicts.size() > kMaxVerdicts) verdicts.pop_front();
}

Verdict PageDocuments::Loading(const Load& load, bool topFrame, std::int64_t nowMs) {
  const Verdict verdict = Judge(rule, load);
  const std::string key = KeyOf(load.address);
  Remember(key, verdict);
  if (topFrame) {
    // Top loads are kept whatever their verdict, so Created can match the top document to its
    // load.
    topLoads.emplace_back(key, verdict == Verdict::Trusted);
    // Only the newest few matter: the top frame has one load at a time.
    if (topLoads.size() > 32) topLoads.pop_front();
    return verdict;
  }
  // Untrusted frame loads are not queued; their documents fall back to VerdictFor in Created.
  if (verdict != Verdict::Trusted) return verdict;
  while (!pending.empty() && nowMs - pending.front().second > kPendingMs) pending.pop_front();
  pending.emplace_back(key, nowMs);
  // Only trusted documents start these: an honest page never has this many on the way.
  if (pending.size() > kMaxPending) pending.pop_front();
  return verdict;
}

Verdict PageDocuments::Created(const std::string& id, std::string_view address, bool top,
                               std::int64_t nowMs) {
  const std::string key = KeyOf(address);
  Verdict verdict = Verdict::NoLoad;
  if (!net::IsHttpAddress(key)) {
    verdict = Verdict::NotWeb;
  } else if (OnTrustedHost(rule, key)) {
    verdict = Verdict::Trusted;
  } else if (top) {
    // The newest load with the same key decides; with no match the verdict stays NoLoad.
    for (auto load = topLoads.rbegin(); load != topLoads.rend(); ++load) {
      if (load->first != key) continue;
      verdict = load->second ? Verdict::Trusted : VerdictFor(key);
      break;
    }
  } else {
    const auto found = std::find_if(pending.begin(), pending.end(), [&](const auto& load) {
      return load.first == key && nowMs - load.second <= kPendingMs;
    });
    if (found != pending.end()) {
      // One pending load admits one document: a second document at the same address needs a load
      // of its own.
      pending.erase(found);
      verdict = Verdict::Trusted;
    } else {
      verdict = VerdictFor(key);
    }
  }
  if (top) {
    // A new top document: the frames of the one before went with it.
    trusted.clear();
    topId = id;
  }
  if (verdict == Verdict::Trusted) {
    trusted[id] = Record{key, top, nextOrder++};
    if (trusted.size() > kMaxTrusted) {
      // Only a page's own trusted documents fill this; the top document stays.
      auto oldest = trusted.end();
      for (auto it = trusted.begin(); it != trusted.end(); ++it) {
        // Evicts the lowest order among frame records. Example: orders 5, 9 and 12 with 5 on top
        // evicts 9.
        if (!it->second.top && (oldest == trusted.end() || it->second.order < oldest->second.order))
          oldest = it;
      }
      if (oldest != trusted.end()) trusted.erase(oldest);
    }
  }
  return verdict;
}

void PageDocuments::Gone(const std::string& id) { trusted.erase(id); }

void PageDocuments::Clear() {
  trusted.clear();
  // topLoads, verdicts and nextOrder are kept, so Created still matches documents that come from
  // loads asked for before.
  pending.clear();
  topId.clear();
}

bool PageDocuments::Trusts(const std::string& id) const { return trusted.count(id) != 0; }

std::string PageDocuments::AddressOf(const std::string& id) const {
  const auto found = trusted.find(id);
  return found != trusted.end() ? found->second.address : std::string();
}

bool PageDocuments::TrustsTopLoad(std::string_view address) const {
  const std::string key = KeyOf(address);
  if (net::IsHttpAddress(key) && OnTrustedHost(rule, key)) return true;
  for (auto load = topLoads.rbegin(); load != topLoads.rend(); ++load) {
    // The newest matching load decides, so a trusted load followed by a refused one at the same
    // address gives false.
    if (load->first == key) return load->second;
  }
  return false;
}

bool PageDocuments::TrustsOrigin(std::string_view origin, std::int64_t nowMs) const {
  if (origin.empty()) return false;
  // The top document that is about to come, when the program or a trusted document sent it.
  if (!topLoads.empty() && topLoads.back().second && OriginOf(topLoads.back().first) == origin)
    return true;
  for (const auto& record : trusted) {
    if (OriginOf(record.second.address) == origin) return true;
  }
  // A trusted frame document on its way starts its own frames before the program hears of it.
  return std::any_of(pending.begin(), pending.end(), [&](const auto& load) {
    return nowMs - load.second <= kPendingMs && OriginOf(load.first) == origin;
  });
}

Verdict PageDocuments::VerdictFor(std::string_view address) const {
  const std::string key = KeyOf(address);
  for (auto it = verdicts.rbegin(); it != verdicts.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  // With no remembered refusal the answer is NoLoad for http(s) and NotWeb otherwise. Trusted
  // verdicts are never stored, so they also read NoLoad here.
  return net::IsHttpAddress(key) ? Verdict::NoLoad : Verdict::NotWeb;
}

}  // namespace trust
