#pragma once
// The browser control every host embeds: CWebBrowser with the program's UI policy and
// window.external.
#include <string>
#include <vector>

#include "web/WebBrowser.h"

class ClientCall;

class CWebBrowserEx : public CWebBrowser {
  Q_OBJECT
 public:
  explicit CWebBrowserEx(QWidget* parent = nullptr);
  void SetExternal(ClientCall* external);  // not owned; null = no window.external methods
  // A trusted document's navigation to an address holding one of these (system code page)
  // yields a trusted document, wherever it is.
  void SetTrustedFrameMarkers(const std::vector<std::string>& markers);
  // Hosts the operator trusts wherever they load ("a.net", "*.a.net").
  void SetTrustedHosts(const std::vector<std::string>& hosts);
  // Applies the UI policy (no context menu, no scroll bars, no selection, window.external) to
  // documents created from now on; false before Create.
  bool ConnectUiController();

 private:
  ClientCall* external = nullptr;
};
