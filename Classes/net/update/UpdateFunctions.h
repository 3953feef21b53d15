#pragma once

#include <string>

class UpdateProgressDelegate;

// The resource update as the scripts call it (global functions); each goes to UpdateManager.
// `SetVersionData` is also the login's entry point: the server list's "version" text.
void SetVersionData(const std::string& text);
void StartCheckUpdateVersion();
void StartUpdatingVersionForNow(bool showLoading, bool delayed);
bool IsBaseOutOfDate();
std::string getCurrentGameVersion();
void registerUpdateProgressDelegate(UpdateProgressDelegate* delegate);
void unregisterUpdateProgressDelegate();

// Back to a clean start without restarting the process or the script host: closes all panels,
// stops every scheduled callback, leaves the gold mine, sets the first-login flag, switches
// touch dispatch on (unless a download still blocks input), rebuilds what holds table records
// and runs "redo_startup()".
void preCloseAll();
