/*
 * Ties the login record and the request manager to the application shell, then has the updater
 * install its own hooks the same way.
 */
#include "Classes/net/NetServices.h"

#include "Classes/app/AppHooks.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/UpdateServices.h"

void installNetServices() {
    AppHooks& hooks = AppHooks::instance();
    hooks.sdkPlatform = [] { return CGlobalData::GetInst()->getServerPlatform(); };
    hooks.addShutdownHook("request manager", &CMessageMgr::purgeInstance);
    installUpdateServices();
}
