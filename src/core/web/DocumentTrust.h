#pragma once
// Which documents of a page are trusted with window.external, from the engine's own facts about
// how each one was loaded: the program's own loads (and where the server redirects them), and
// navigations started by documents already trusted. What a document says or does to itself (its
// address, a fragment, history.pushState) never makes it trusted.
//
// The web layer reports every document load the engine asks for (Loading, once per redirect
// hop), and every document the page's own script world sees created or gone (Created, Gone);
// everything else here is plain bookkeeping and the rule (Judge).
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace trust {

struct Rule {
  std::vector<std::string> markers;       // maxheader, gameheader; empty ones trust nothing
  std::vector<std::string> trustedHosts;  // "game.example.net" or "*.example.net", lower-case
};

// Who started a load.
enum class Starter {
  Program,  // the program itself (the game or chat address, a reload), or a server redirect of it
  TrustedDocument,    // a document this page trusts, from its origin `initiator`
  UntrustedDocument,  // any other document
};

struct Load {
  std::string address;  // where the load goes (each redirect hop again)
  Starter starter = Starter::UntrustedDocument;
  std::string initiator;  // the starting document's origin ("scheme://host[:port]")
};

enum class Verdict {
  Trusted,
  NotWeb,              // not an http(s) document
  StartedByUntrusted,  // started by a document that is not trusted itself
  OtherSite,           // started by a trusted document, but to another site without a marker
  NoLoad,              // no load of this address was seen (a document made by a page)
};

// The rule: a trustedHosts host is trusted wherever it loads; the program's loads are trusted;
// a trusted document's navigation yields a trusted document on its own site (registrable domain)
// or at an address holding a marker anywhere; nothing else is trusted.
Verdict Judge(const Rule& rule, const Load& load);

// Why a document is refused, in a few words for the operator's log.
std::string_view VerdictText(Verdict verdict);

// "scheme://host[:port]" of an http(s) address, scheme and host lower-case; empty otherwise.
std::string OriginOf(std::string_view address);

// The trusted documents of one page, by the ids the page's script world gives its documents.
// Bounded by the documents that exist: a frame's record goes with its document, a top document
// takes its frames' records with it, and nothing a page does evicts a trusted record.
class PageDocuments {
 public:
  static constexpr std::int64_t kPendingMs = 60000;  // a trusted load's document must come by then
  static constexpr std::size_t kMaxPending = 1024;
  static constexpr std::size_t kMaxTrusted = 4096;
  static constexpr std::size_t kMaxVerdicts = 256;

  void SetRule(Rule value) { rule = std::move(value); }
  const Rule& GetRule() const { return rule; }

  // The engine asks for a document at `load.address` (the top's or a frame's); returns the
  // verdict of the document it would make.
  Verdict Loading(const Load& load, bool topFrame, std::int64_t nowMs);
  // The page's script world saw a document created at `address`: the top document or a frame's.
  // Returns its verdict; a trusted one is kept until Gone (or, for frames, a new top document).
  Verdict Created(const std::string& id, std::string_view address, bool top, std::int64_t nowMs);
  void Gone(const std::string& id);
  // The engine lost every document of the page (its renderer died).
  void Clear();

  bool Trusts(const std::string& id) const;
  // The address a document was created at; empty when not known as trusted.
  std::string AddressOf(const std::string& id) const;
  // Whether the top document the engine completed at `address` is the one trusted load made.
  bool TrustsTopLoad(std::string_view address) const;
  // Whether a document of this origin is trusted or about to be (its trusted load is on the
  // way): what makes a navigation it starts a trusted document's.
  bool TrustsOrigin(std::string_view origin, std::int64_t nowMs) const;
  // Why the document at `address` is not trusted, for the operator's log.
  Verdict VerdictFor(std::string_view address) const;

  std::size_t TrustedCount() const { return trusted.size(); }

 private:
  struct Record {
    std::string address;
    bool top = false;
    std::uint64_t order = 0;
  };
  void Remember(const std::string& key, Verdict verdict);

  Rule rule;
  // The top frame's latest loads: address (without fragment) and whether trusted; newest last.
  std::deque<std::pair<std::string, bool>> topLoads;
  // Trusted frame loads whose document has not come yet: address and when asked for.
  std::deque<std::pair<std::string, std::int64_t>> pending;
  std::map<std::string, Record> trusted;
  std::string topId;
  std::uint64_t nextOrder = 0;
  std::deque<std::pair<std::string, Verdict>> verdicts;
};

}  // namespace trust
