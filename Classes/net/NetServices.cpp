#include "net/NetServices.h"

#include "app/AppHooks.h"
#include "net/CGlobalData.h"
#include "net/CMessageMgr.h"
#include "net/UpdateServices.h"

void installNetServices() {
    AppHooks& hooks = AppHooks::instance();
    hooks.sdkPlatform = [] { return CGlobalData::GetInst()->getServerPlatform(); };
    hooks.addShutdownHook("request manager", &CMessageMgr::purgeInstance);
    installUpdateServices();
}
