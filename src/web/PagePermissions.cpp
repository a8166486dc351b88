/*
 * Answers a page's permission requests as they arrive. Protocol handlers, file system access and
 * storage quota are rejected outright, and feature requests go to OnFeaturePermissionRequested.
 * There only pointer lock can be granted, and only while it is allowed and FrameRecord trusts the
 * asking origin. A grant sets the flag that TakePointerLockGrant reads and clears once.
 */
#include "web/PagePermissions.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

#include "web/FrameRecord.h"
#include "web/WebProfile.h"

PagePermissions::PagePermissions(QWebEnginePage* page, const FrameRecord* frames)
    : QObject(page), page(page), frames(frames) {
  connect(page, &QWebEnginePage::featurePermissionRequested, this,
          &PagePermissions::OnFeaturePermissionRequested);
  connect(page, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(page, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(page, &QWebEnginePage::quotaRequested, this,
          [](QWebEngineQuotaRequest request) { request.reject(); });
}

void PagePermissions::OnFeaturePermissionRequested(const QUrl& origin,
                                                   QWebEnginePage::Feature feature) {
  // Pointer lock is a game's own need; every other feature stays denied at once.
  if (feature == QWebEnginePage::MouseLock && pointerLockAllowed && frames->TrustsOrigin(origin)) {
    qCInfo(lcWeb) << "pointer lock granted:" << origin;
    pointerLockGranted = true;
    page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionGrantedByUser);
    return;
  }
  qCInfo(lcWeb) << "permission denied:" << feature << origin;
  page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
}
