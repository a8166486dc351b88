#pragma once
// The documents of one page and which of them it trusts. Trust follows who loaded each document,
// as the engine reported the load (core/web/DocumentTrust.h), never what a page says of itself.
#include <QString>
#include <QUrl>
#include <set>
#include <string>
#include <vector>

#include "core/web/DocumentTrust.h"

// A document's address as both the engine's requests and the documents' own script world give
// it (system code page): without fragment, without a default port, with a path.
std::string DocumentAddress(QUrl url);

class FrameRecord {
 public:
  // Address markers (system code page): a trusted document's navigation to an address holding
  // one yields a trusted document, wherever it is; empty markers trust nothing.
  void SetTrustedFrameMarkers(std::vector<std::string> markers);
  // Hosts the operator trusts wherever they load ("a.net" or "*.a.net").
  void SetTrustedHosts(std::vector<std::string> hosts);
  // Takes over the markers and hosts `old` was given.
  void TakeRuleOf(const FrameRecord& old);

  // The program is about to load `address` in the page: its document is trusted (and where the
  // server redirects it), unless `trusted` is false (a page loaded again as the document it was).
  void ProgramLoad(const QUrl& address, bool trusted = true);
  // The engine decided on a redirect of the top frame's navigation to `url`.
  void TopRedirected(const QUrl& url);
  // The engine asks for a document over the network (every server redirect again), started by a
  // document of `initiator` (empty: by none), with the engine's navigation type.
  void DocumentRequested(const QUrl& url, const QUrl& initiator, bool topFrame, int navigationType);
  // The page's script world says a document was created at `url` (a new top document: `top`).
  void DocumentCreated(const QString& documentId, const QString& url, bool top);
  void DocumentGone(const QString& documentId);

  // Whether calls from this document may act.
  bool TrustsDocument(const QString& documentId) const;
  // Whether the top document the engine completed at `url` is trusted.
  bool TrustsTopLoad(const QUrl& url) const;
  // Whether a security origin ("scheme://host:port") belongs to a trusted document of the page.
  bool TrustsOrigin(const QUrl& origin) const;

  // Logs the first refused call of each origin per top document, for the operator.
  void ReportRefusal(const QString& address);

 private:
  trust::PageDocuments documents;
  // The program's own top load and its server redirects: the address the next hop must be.
  struct ProgramLoadState {
    std::string address;  // the load's current hop, empty when none is on the way
    bool trusted = true;
    std::string redirectTo;  // the server's redirect the engine reported for it
  } programLoad;
  std::string topDocument;               // id of the current top document
  std::set<std::string> refusalsLogged;  // origins, per top document
};
