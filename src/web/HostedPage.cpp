/*
 * Starts one hosted browser page in the fixed order HostedPage.h gives. Trust rules, game mode and
 * the external object are set before the real address loads; when hiddenUntilLoaded is set, a zero
 * size and no redraw keep it out of sight.
 */
#include "web/HostedPage.h"

#include "web/WebBrowserEx.h"
#include "web/WebUIController.h"

bool StartHostedPage(CWebBrowserEx& browser, const HostedPageParams& params) {
  if (!browser.Create(params.controlId, params.rect, params.parent)) return false;
  if (params.hiddenUntilLoaded) {
    browser.put_Width(0);
    browser.put_Height(0);
    browser.SetRedraw(false);
  }
  browser.SetTrustedFrameMarkers(params.trustedFrameMarkers);
  browser.SetTrustedHosts(params.trustedHosts);
  if (params.gamePage) browser.controller()->SetGamePage(true);
  browser.Navigate("about:blank");
  if (params.external != nullptr) browser.SetExternal(params.external);
  browser.ConnectUiController();
  browser.put_Silent(true);
  browser.Navigate(params.address);
  return true;
}
