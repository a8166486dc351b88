/*
 * Holds the single installed factory pointer, unowned; installing again replaces it.
 */
#include "web/PopupWindowFactory.h"

namespace {
IPopupWindowFactory* installed = nullptr;
}  // namespace

void InstallPopupWindowFactory(IPopupWindowFactory* factory) { installed = factory; }

IPopupWindowFactory* InstalledPopupWindowFactory() { return installed; }
