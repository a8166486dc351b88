#pragma once
// The fixed start-up order every host uses: Create, [hide: put_Width 0, put_Height 0, redraw
// off], Navigate about:blank, [SetExternal], ConnectUiController, put_Silent true, Navigate
// address.
#include <QRect>
#include <string>
#include <vector>

class ClientCall;
class CWebBrowserEx;
class QWidget;

struct HostedPageParams {
  int controlId = 0;
  QRect rect;
  QWidget* parent = nullptr;
  bool hiddenUntilLoaded = false;
  ClientCall* external = nullptr;
  std::vector<std::string> trustedFrameMarkers;  // see CWebBrowserEx::SetTrustedFrameMarkers
  std::vector<std::string> trustedHosts;         // see CWebBrowserEx::SetTrustedHosts
  bool gamePage = false;                         // see CWebUIController::SetGamePage
  std::string address;
};

// False when Create fails; the remaining steps are then not done.
bool StartHostedPage(CWebBrowserEx& browser, const HostedPageParams& params);
