/*
 * Fills the callback slots of the app, login and message layers with lambdas that forward to the
 * user data, after the item factories have been handed to the registry. Each lambda looks up the
 * user data singleton when it runs, so no pointer is captured here.
 */
#include "Classes/player/UserdataServices.h"

#include <cstdint>

#include "Classes/app/AppHooks.h"
#include "Classes/net/LoginHooks.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "engine/json/JsonDocument.h"

void installUserdataServices() {
    RegisterItemFactories(*CVXObjectManager::GetInst());
    AppHooks& app = AppHooks::instance();
    app.playerClockTick = [](float dt) { CUserdata::GetInst()->incTick(dt); };
    app.playerClockBackground = [] { CUserdata::GetInst()->OnEnterBackground(); };
    app.playerClockForeground = [] { CUserdata::GetInst()->OnEnterForeground(); };
    LoginHooks& login = LoginHooks::instance();
    login.reloadClearData = [] { CUserdata::GetInst()->ReLoadClearData(); };
    login.ingestUserData = [](kv::JsonDocument& answer) {
        CUserdata::GetInst()->ParseJsonUserData(answer);
    };
    MessageHooks::instance().setServerTime = [](int64_t t) {
        CUserdata* userdata = CUserdata::GetInst();
        // A time above INT32_MAX is passed on as INT32_MAX, because a plain cast to int would not
        // keep its value.
        userdata->setServerTime(t > INT32_MAX ? INT32_MAX : static_cast<int>(t));
        userdata->reTick();
    };
}
