// The self object's exchanges with the game server: the cash after an outside payment and
// the feature-opening step.
#include <cstdio>

#include "Classes/app/base/MainCityScripts.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/VXSelfObject.h"

void CVXSelfObject::RequestUserCash() {
    CMessageMgr::GetInst()->RequestPostBackground(
        CGlobalData::GetInst()->getGameServerUrl(), "get_cash", "user", "{}", this,
        json_response_selector(CVXSelfObject::onResponseUserCashCb));
}

void CVXSelfObject::RequestGetUserCash() {
    CMessageMgr::GetInst()->RequestPostBackground(
        CGlobalData::GetInst()->getGameServerUrl(), "get_cash", "user", "{}", this,
        json_response_selector(CVXSelfObject::onResponseGetUserCashCb));
}

void CVXSelfObject::sendRequestOpenFunStep(int step) {
    if (step < 0 || step <= getOpenFunStep()) return;
    char args[64];
    std::snprintf(args, sizeof args, "{\"step\":%d}", step);
    CMessageMgr::GetInst()->RequestPost(CGlobalData::GetInst()->getGameServerUrl(), "tutorial_open",
                                        "user", args, this,
                                        json_response_selector(CVXSelfObject::openFunStepRespone));
}

// Cash and VIP level from "data", then its activity lists; the city and the open panels
// show the new values. An answer without a "data" object changes nothing: its defaults would
// wipe the cash and the month card.
void CVXSelfObject::ApplyCashAnswer(kv::JsonDocument* response) {
    if (!response || response->getInt("code", -1) != 0) return;
    kv::JsonValue data = response->getObject("data");
    if (!data.isObject()) return;
    SetAttrData(E_SELF_ATTR_CASH, data.getInt("cash", -1));
    SetPlayerVIP(data.getInt("vip", -1));
    updateActivityList(data);
    cashUpdated_ = true;
    UpdateMainCity();
    PlayerHooks::instance().RefreshOpenPanels();
}

void CVXSelfObject::onResponseUserCashCb(kv::JsonDocument* response) {
    if (!response) {
        unregisterUpdatePayInfoHandler();
        return;
    }
    ApplyCashAnswer(response);
    registerUpdatePayInfoHandler(60);
}

void CVXSelfObject::onResponseGetUserCashCb(kv::JsonDocument* response) {
    ApplyCashAnswer(response);
}

void CVXSelfObject::openFunStepRespone(kv::JsonDocument* response) {
    if (!response || response->getInt("code", -1) != 0) return;
    setOpenFunStep(getOpenFunStep() + 1);
}
