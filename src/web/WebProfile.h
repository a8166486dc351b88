#pragma once
// The one persistent browser profile every browser of the program uses.
#include <QLoggingCategory>

class QWebEngineProfile;

// Browser decisions and events (render process loss, console, bridge); off by default.
Q_DECLARE_LOGGING_CATEGORY(lcWeb)

// Cookies, local storage and the HTTP cache live on disk under the application data location,
// in the folder of this copy's slot. Created on first use, after the QApplication; owned by the
// application object.
QWebEngineProfile* LauncherProfile();

// Takes this copy's profile slot before the engine starts, and holds it until the process ends:
// `wantedSlot` (1..) when given, waiting a little for a copy that hands it over while ending;
// else the lowest slot no running copy holds. 0 when `maxCopies` (> 0) copies run already.
int TakeLauncherProfileSlot(int maxCopies, int wantedSlot = 0);
// The next copy this process starts (its restart) asks for this copy's slot.
void HandProfileSlotToNextCopy();
// The slot a restarting predecessor handed to this copy, read once; 0 when none.
int ProfileSlotHandedOver();
// The slot taken (1 when none was: a single copy's profile).
int LauncherProfileSlot();
// The profile folder of `slot` (cookies, local storage, IndexedDB; the HTTP cache in "cache").
QString LauncherProfileFolder(int slot);

// Empties the profile's HTTP cache of every entry not in use, without disturbing open connections
// (cookies, local storage and IndexedDB stay).
void ClearLauncherHttpCache();

// Adds the engine switches the program needs to QTWEBENGINE_CHROMIUM_FLAGS, keeping those given.
// Before the QApplication is made: the engine reads them once, when it starts.
void ApplyEngineSwitches();
