/*
 * Adds a host's trust lists and window.external to the browser control. The setters pass values to
 * the current controller's frame record and bridge; ConnectUiController, which needs Create first,
 * applies the stored external object, turns off the context menu and connects the controller.
 */
#include "web/WebBrowserEx.h"

#include <QWebEngineView>

#include "web/BridgeChannel.h"
#include "web/WebUIController.h"

CWebBrowserEx::CWebBrowserEx(QWidget* parent) : CWebBrowser(parent) {}

void CWebBrowserEx::SetTrustedFrameMarkers(const std::vector<std::string>& markers) {
  if (controller() != nullptr) controller()->Frames().SetTrustedFrameMarkers(markers);
}

void CWebBrowserEx::SetTrustedHosts(const std::vector<std::string>& hosts) {
  if (controller() != nullptr) controller()->Frames().SetTrustedHosts(hosts);
}

void CWebBrowserEx::SetExternal(ClientCall* object) {
  // Kept here so that ConnectUiController can give it to the bridge even when Create runs later.
  external = object;
  if (controller() != nullptr) controller()->Bridge().SetExternal(object);
}

bool CWebBrowserEx::ConnectUiController() {
  if (controller() == nullptr || view() == nullptr) return false;
  view()->setContextMenuPolicy(Qt::NoContextMenu);
  controller()->Bridge().SetExternal(external);
  controller()->Connect();
  return true;
}
