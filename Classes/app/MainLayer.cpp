/*
 * Builds the single login layer and starts the game side from it. GetInstance makes the layer on
 * first use and runs InitGame, which sets up the panel manager, creates the placeholder objects
 * and shows the login panel. A static slot holds the layer, so it outlives the scenes it is moved
 * between until DestroyInstance drops it. Accelerometer values are passed on as a notification.
 */
#include "Classes/app/MainLayer.h"

#include <cstdio>
#include <vector>

#include "Classes/chat/WordFilter.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/login/CLoginMgr.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/input/Accelerometer.h"
#include "engine/log/Log.h"
#include "engine/platform/NotificationCenter.h"

namespace {

CMainLayer*& instanceSlot() {
    static CMainLayer* layer = nullptr;
    return layer;
}

}  // namespace

CMainLayer* CMainLayer::GetInstance() {
    CMainLayer*& layer = instanceSlot();
    if (!layer) {
        layer = new CMainLayer();  // the creator's reference keeps it for the process
        layer->panelLayer_ = kv::Layer::create();
        layer->addChild(layer->panelLayer_);
        CGlobalData::GetInst()->setFirstLogin(true);
        // The slot is already filled here, so a GetInstance call made during InitGame gets this
        // layer instead of building a second one.
        layer->InitGame();
    }
    return layer;
}

bool CMainLayer::HasInstance() {
    return instanceSlot() != nullptr;
}

void CMainLayer::DestroyInstance() {
    CMainLayer*& layer = instanceSlot();
    if (!layer) return;
    // Detaching comes first, while the creator's reference still keeps the layer alive; release
    // then gives that reference up.
    layer->removeFromParent();
    layer->release();
    layer = nullptr;
}

void CMainLayer::InitGame() {
    CUIManager::GetInstance()->Init(panelLayer_, "");
    InitObject();
    CLoginMgr::GetInst()->showLoginPanel();
}

// Runs at start and again from OnLoginResponse, right after the old objects were cleared.
void CMainLayer::InitObject() {
    CGameDataMgr* data = CGameDataMgr::GetInst();
    CVXObjectManager* objects = CVXObjectManager::GetInst();
    // The item objects take their count 0 from their own construction.
    for (const SmaterialCfg* rec : data->GetMaterialTable().GetList())
        objects->CreateVXObject(rec->id, OBJECT_TYPE_MATERIAL);
    for (const SgemCfg* rec : data->GetGemTable().GetList())
        objects->CreateVXObject(rec->id, OBJECT_TYPE_GEM);
    for (const SroleCfg* rec : data->GetRoleTable().GetList())
        objects->CreateVXObject(rec->id, OBJECT_TYPE_ROLE_CARD);
    const size_t words = WordFilter::GetInstance()->Addfile(kSensitiveWordsFile);
    kv::log("login: placeholder objects made, %zu sensitive words read", words);
}

void CMainLayer::didAccelerate(const kv::Acceleration& value) {
    // The lowest double takes a sign, 309 digits, the point, 6 decimals and the terminator, 318
    // bytes in all.
    char buf[400];  // the longest double in %lf
    std::vector<std::string> readings;
    for (double v : {value.x, value.y, value.z, value.timestamp}) {
        std::snprintf(buf, sizeof buf, "%lf", v);
        readings.emplace_back(buf);
    }
    // The observers get a pointer to a local vector, so they must copy whatever they need after
    // the call.
    kv::NotificationCenter::instance().postNotification(kGravityNotification, &readings);
}
