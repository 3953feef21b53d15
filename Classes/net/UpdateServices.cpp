#include "Classes/net/UpdateServices.h"

#include "Classes/app/AppHooks.h"
#include "Classes/app/MainLayer.h"
#include "Classes/data/TableReload.h"
#include "Classes/net/LoginHooks.h"
#include "Classes/net/UpdateFunctions.h"
#include "Classes/net/UpdateManager.h"
#include "Classes/player/VXObjectManager.h"

void installUpdateServices() {
    LoginHooks& login = LoginHooks::instance();
    login.setVersionData = [](const std::string& json) { SetVersionData(json); };
    login.preCloseAll = [] { preCloseAll(); };

    // Player objects keep pointers to their table rows: after the tables are dropped (or on a
    // reset to the login, which a new login follows anyway) they go, and the placeholders are
    // made again from the tables as they are now.
    static int rebuild = 0;
    TableReload::instance().remove(rebuild);
    rebuild = TableReload::instance().addRebuildHook("player objects", [] {
        CVXObjectManager::GetInst()->ClearAllObject();
        CMainLayer::InitObject();
    });

    AppHooks::instance().addShutdownHook("resource updater", &UpdateManager::purge);
}
