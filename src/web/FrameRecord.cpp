/*
 * Keeps the page's record of which documents may use the bridge, on top of the trust store
 * `documents`, which gets every load and creation with a normalised address and the time.
 * ProgramLoad remembers the program's own load. The matching top-frame request (a typed
 * navigation, the same address or its redirect target) is then credited to the program. Any other
 * request counts as a trusted document's only when its initiator's origin is trusted.
 * DocumentCreated ties the engine's document id to its address, TrustsDocument answers for bridge
 * calls, and refusals are logged once per origin per top document.
 */
#include "web/FrameRecord.h"

#include <QDeadlineTimer>
#include <QWebEngineUrlRequestInfo>
#include <utility>

#include "core/net/WebAddress.h"
#include "core/platform/CodePage.h"
#include "web/WebProfile.h"

namespace {

// One clock for every time passed to the trust store.
std::int64_t NowMs() { return QDeadlineTimer::current().deadline(); }

std::string DocumentAddress(const QString& text) { return DocumentAddress(QUrl(text)); }

}  // namespace

std::string DocumentAddress(QUrl url) {
  url.setFragment(QString());
  if ((url.scheme() == QLatin1String("http") && url.port() == 80) ||
      (url.scheme() == QLatin1String("https") && url.port() == 443))
    url.setPort(-1);
  if (url.path().isEmpty() && !url.host().isEmpty()) url.setPath(QStringLiteral("/"));
  return codepage::Utf16ToSystem(url.toString(QUrl::FullyEncoded).toStdU16String());
}

// Read, change one field, write back, so the other field of the rule keeps its value.
void FrameRecord::SetTrustedFrameMarkers(std::vector<std::string> markers) {
  trust::Rule rule = documents.GetRule();
  rule.markers = std::move(markers);
  documents.SetRule(std::move(rule));
}

void FrameRecord::SetTrustedHosts(std::vector<std::string> hosts) {
  trust::Rule rule = documents.GetRule();
  rule.trustedHosts = std::move(hosts);
  documents.SetRule(std::move(rule));
}

// Copies only the rule, not the documents or the pending program load.
void FrameRecord::TakeRuleOf(const FrameRecord& old) { documents.SetRule(old.documents.GetRule()); }

void FrameRecord::ProgramLoad(const QUrl& address, bool trusted) {
  const std::string target = DocumentAddress(address);
  // redirectTo starts empty. An untrusted program load is registered as started by an untrusted
  // document.
  programLoad = ProgramLoadState{target, trusted, {}};
  // The document may also come without a network request the program sees (a service worker's).
  documents.Loading(
      trust::Load{
          target, trusted ? trust::Starter::Program : trust::Starter::UntrustedDocument, {}},
      true, NowMs());
}

void FrameRecord::TopRedirected(const QUrl& url) {
  // Ignored once the program load has been taken or cleared.
  if (!programLoad.address.empty()) programLoad.redirectTo = DocumentAddress(url);
}

void FrameRecord::DocumentRequested(const QUrl& url, const QUrl& initiatorUrl, bool topFrame,
                                    int navigationType) {
  const std::int64_t now = NowMs();
  const std::string address = DocumentAddress(url);
  const std::string initiator =
      initiatorUrl.isEmpty() ? std::string() : trust::OriginOf(DocumentAddress(initiatorUrl));
  trust::Load load{address, trust::Starter::UntrustedDocument, initiator};
  // The program's own load, or where the server redirects it: the top frame's load no document
  // started, of the kind only the program's loads are (a page's navigations never are), or at
  // the address the program asked for or the engine reported it redirected to.
  const bool programKind = navigationType == QWebEngineUrlRequestInfo::NavigationTypeTyped;
  if (topFrame && initiatorUrl.isEmpty() && !programLoad.address.empty() &&
      (programKind || address == programLoad.address || address == programLoad.redirectTo)) {
    load.starter =
        programLoad.trusted ? trust::Starter::Program : trust::Starter::UntrustedDocument;
    programLoad.address = address;
    programLoad.redirectTo.clear();
  } else {
    // Any other top-frame request ends the pending program load, so later requests cannot claim
    // it.
    if (topFrame) programLoad = ProgramLoadState{};
    if (initiatorUrl.isEmpty() && topFrame &&
        (navigationType == QWebEngineUrlRequestInfo::NavigationTypeBackForward ||
         navigationType == QWebEngineUrlRequestInfo::NavigationTypeReload)) {
      // The page's own history or reload: judged as started by the top document.
      load.initiator = trust::OriginOf(documents.AddressOf(topDocument));
    }
    if (documents.TrustsOrigin(load.initiator, now)) load.starter = trust::Starter::TrustedDocument;
  }
  const trust::Verdict verdict = documents.Loading(load, topFrame, now);
  qCDebug(lcWeb) << (topFrame ? "top" : "frame") << "document asked for" << url << "by"
                 << (initiatorUrl.isEmpty() ? QStringLiteral("the program")
                                            : initiatorUrl.toString())
                 << QString::fromUtf8(std::string(trust::VerdictText(verdict)).c_str());
}

void FrameRecord::DocumentCreated(const QString& documentId, const QString& url, bool top) {
  const std::string id = documentId.toStdString();
  const trust::Verdict verdict = documents.Created(id, DocumentAddress(url), top, NowMs());
  if (top) {
    topDocument = id;
    // A new top document starts a fresh refusal log.
    refusalsLogged.clear();
  }
  qCDebug(lcWeb) << (top ? "top" : "frame") << "document created at" << url
                 << QString::fromUtf8(std::string(trust::VerdictText(verdict)).c_str());
}

void FrameRecord::DocumentGone(const QString& documentId) {
  documents.Gone(documentId.toStdString());
}

bool FrameRecord::TrustsDocument(const QString& documentId) const {
  return documents.Trusts(documentId.toStdString());
}

bool FrameRecord::TrustsTopLoad(const QUrl& url) const {
  return documents.TrustsTopLoad(DocumentAddress(url));
}

bool FrameRecord::TrustsOrigin(const QUrl& origin) const {
  return documents.TrustsOrigin(trust::OriginOf(DocumentAddress(origin)), NowMs());
}

void FrameRecord::ReportRefusal(const QString& address) {
  const std::string where = DocumentAddress(address);
  const std::string origin = trust::OriginOf(where);
  // Each origin is logged once, and at most 64 origins per top document; after that, refusals go
  // unlogged.
  if (refusalsLogged.size() >= 64 || !refusalsLogged.insert(origin).second) return;
  const std::string host = net::HostOf(origin);
  const std::string why(trust::VerdictText(documents.VerdictFor(where)));
  QString line = QStringLiteral("window.external refused for %1: %2")
                     .arg(origin.empty() ? address : QString::fromStdString(origin),
                          QString::fromStdString(why));
  // The hint is added only when the origin has a host to name.
  if (!host.empty())
    line +=
        QStringLiteral("; if it is the game's own page, name its host in [global]: trustedHosts=") +
        QString::fromStdString(host);
  qCWarning(lcWeb).noquote() << line;
}
