/*
 * Owns the city panel and carries the server exchanges behind it. The holder keeps one reference
 * of its own and hands the panel manager another when it opens the panel, so hiding the city does
 * not destroy it. Status polls go out in the background and their answers update the player or
 * CityHooks, while the harvest takes the foreground request and is watched until the request
 * manager is ready again. Calls meant for the panel test GetPanel() first, because it is null
 * before the first show and after a purge.
 */
#include "Classes/city/MainSceneMgr.h"

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/city/CityHooks.h"
#include "Classes/city/MainScenePanel.h"
#include "Classes/data/GameConfig.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/Prompt.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/Button.h"

namespace {

CMainSceneMgr* g_instance = nullptr;
const char* const kHarvestWatch = "CMainSceneMgr.harvest";

void runSnippet(const char* code) {
    kv::ScriptHost::instance().executeString(code);
}

std::string serverUrl() {
    return CGlobalData::GetInst()->getGameServerUrl();
}

}  // namespace

// --- the holder

MainSceneObj::~MainSceneObj() {
    purge();
}

std::string MainSceneObj::getName() {
    return CMainScenePanel::kName;
}

bool MainSceneObj::ShowUi(int mode, int layerType) {
    if (!panel_) panel_ = new CMainScenePanel();
    // The panel manager releases the reference it is given when the panel is closed; the
    // holder keeps its own.
    if (shown_ && onScreen()) return true;
    // Taken before the open, because from then on this reference belongs to the panel manager; the
    // failure path below takes it back.
    panel_->retain();
    if (OpenPanel(panel_, mode, layerType)) {
        shown_ = true;
        return true;
    }
    panel_->release();
    return false;
}

void MainSceneObj::HideUi(int mode, bool skipTopRefresh) {
    if (!panel_ || !shown_) return;
    // Cleared before the close, so a HideUi reached again from inside ClosePanel returns at the
    // test above.
    shown_ = false;
    if (!CUIManager::existingInstance()) {
        // A dropped panel manager lets go of no panel: the reference it was given goes here.
        panel_->release();
    } else if (onScreen()) {
        ClosePanel(panel_, mode, skipTopRefresh);
    }
}

// shown_ only records that an open succeeded; whether the panel is attached right now is read from
// its root widget having a parent. No panel or no root counts as off screen.
bool MainSceneObj::onScreen() const {
    kv::ui::Widget* root = panel_ ? panel_->GetRawPanel() : nullptr;
    return root && root->getParent();
}

void MainSceneObj::purge() {
    if (!panel_) return;
    HideUi(0, true);
    // The member is cleared before the holder's reference goes, so code run by the panel's
    // destruction finds no panel here.
    CMainScenePanel* panel = panel_;
    panel_ = nullptr;
    panel->release();
}

// --- the manager

CMainSceneMgr* CMainSceneMgr::GetInst() {
    if (!g_instance) g_instance = new CMainSceneMgr();
    return g_instance;
}

void CMainSceneMgr::purgeInstance() {
    if (!g_instance) return;
    // The global is cleared before the release, so a GetInst() call made during destruction does
    // not return the dying object.
    CMainSceneMgr* mgr = g_instance;
    g_instance = nullptr;
    mgr->release();
}

CMainSceneMgr::~CMainSceneMgr() {
    // The harvest watch captures this, so it must not outlive the manager.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
}

void CMainSceneMgr::ShowCity() {
    ShowUiObject(&sceneObj_, 0, 3);
}

void CMainSceneMgr::requestBuildingStausSchedul() {
    const int level = PlayerCore::getPlayerLevel();
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    const SPlayerMark* mark = self ? self->GetPlayerMark() : nullptr;
    const int score = mark ? mark->dailyTask : 0;
    // The score limit is inclusive: a score of 119 still asks, 120 does not. Without a player or
    // mark the score counts as 0, so the level alone decides.
    if (level >= getGlobalIntValue("VitilityOpenLevel", -1) && score <= kDailyTaskMaxScore) {
        CMessageMgr::GetInst()->RequestPostBackground(
            serverUrl(), "get_dailytask", "task", "{}", this,
            json_response_selector(CMainSceneMgr::onGetDailyTaskStatusResponse));
    }
    // This return skips only the mine poll; the daily-task request above has its own level test
    // and has already been made.
    if (level < getGlobalIntValue("MineOpenLevel", -1)) return;
    if (CityHooks::instance().IsOccupyingGoldMine()) {
        CMessageMgr::GetInst()->RequestPostBackground(
            serverUrl(), "get_prompt", "mine", "{}", this,
            json_response_selector(CMainSceneMgr::onGetGoldMineStatusResponse));
    }
}

void CMainSceneMgr::requestBuildingStaus() {
    requestBuildingStausSchedul();
    if (PlayerCore::getPlayerLevel() >= getGlobalIntValue("RankOpenLevel", -1)) {
        runSnippet("require ('ceremony/panel/rank/rank_mgr') RankMgr:sendMainRequest()");
    }
}

void CMainSceneMgr::onGetDailyTaskStatusResponse(kv::JsonDocument* dict) {
    // An answer without a code reads as -1 and is dropped like a refusal.
    if (!dict || dict->getInt("code", -1) != 0) return;
    const int score = dict->getObject("data").getInt("got_score", -1);
    // -1 stands for a missing got_score, so such an answer leaves the stored score alone instead
    // of overwriting it.
    if (score == -1) return;
    if (CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject())
        self->SetDailyTaskScore(score);
}

void CMainSceneMgr::onGetGoldMineStatusResponse(kv::JsonDocument* dict) {
    if (!dict || dict->getInt("code", -1) != 0) return;
    kv::JsonValue data = dict->getObject("data");
    // A ready harvest wins over any time sent with it: harvest true gives -1, while harvest false
    // with occopy_time 500 gives 500, and 0 if the time is missing.
    const int t = data.getBool("harvest", false) ? -1 : data.getInt("occopy_time", 0);
    CityHooks::instance().SetGoldMineHarvestTime(t);
}

bool CMainSceneMgr::RequestHarvest() {
    CMessageMgr* mgr = CMessageMgr::GetInst();
    if (!mgr->isReady()) {
        kv::log("CMainSceneMgr: a request is in flight, the harvest waits for the next touch");
        return false;
    }
    // Cleared before the post, so the answer to an earlier harvest cannot count for this one.
    harvestAnswered_ = false;
    mgr->RequestPost(serverUrl(), "harvest", "farm", "{}", this,
                     json_response_selector(CMainSceneMgr::OnClickMillCallBack));
    // A manager that is still ready right after the post has no request running. No watch is
    // started then, and the false result keeps the panel from marking the harvest as pending.
    if (mgr->isReady()) return false;
    harvestInFlight_ = true;
    watchHarvest();
    return true;
}

// The request manager calls nothing when a request fails, times out or is refused with a code:
// its ready flag coming back without our answer is how the city learns of it.
void CMainSceneMgr::watchHarvest() {
    kv::Director::instance().getScheduler().schedule(
        [this](float) {
            // Not ready means the request is still running, so the watch looks again on its next
            // call.
            if (!CMessageMgr::GetInst()->isReady()) return;
            kv::Director::instance().getScheduler().unschedule(kHarvestWatch, this);
            // OnClickMillCallBack must have run by the time the ready flag is back; otherwise an
            // answered harvest would be treated as a lost one.
            const bool answered = harvestAnswered_;
            harvestInFlight_ = false;
            if (!answered) OnHarvestSettledWithoutAnswer();
        },
        this, kHarvestWatch, 0);
}

void CMainSceneMgr::OnHarvestSettledWithoutAnswer() {
    kv::log("CMainSceneMgr: the harvest got no answer, the farm can be harvested again");
    if (CMainScenePanel* panel = GetPanel()) panel->SetHarvestFlag(false);
}

void CMainSceneMgr::OnClickMillCallBack(kv::JsonDocument* dict) {
    // A refusal changes nothing here; the harvest watch then frees the farm.
    if (!dict || dict->getInt("code", -1) != 0) return;
    // Set before anything depends on the panel, so an accepted answer counts even when the city
    // has been purged meanwhile.
    harvestAnswered_ = true;
    CMainScenePanel* panel = GetPanel();
    kv::JsonValue data = dict->getObject("data");
    if (data.isObject()) {
        // The food and the new farm time are booked whether or not a panel exists; only the flag
        // and the animation need one.
        const int food = data.getInt("food", 0);
        CUserdata::GetInst()->setFarmTime(data.getInt("timer", 0));
        PlayerCore::addFoodDelta(food);
        char text[128];
        FormatTextTo(text, sizeof text, getLocalStringValue("E_STR_IMPOSE_FOOD"), food);
        CPrompt::GetInst()->AddPromt(text);
        CPrompt::GetInst()->ShowPanel(kv::Color3B(255, 255, 255));
        if (panel) panel->SetHarvestFlag(false);
    }
    if (panel) {
        // The script has to be loaded first, since it is expected to provide the function called
        // below.
        runSnippet("require 'ceremony/tools/collectFlyApi'");
        const kv::Vec2& start = panel->getAnimationStartPos();
        executeVoidFunc("playCollectFlyAni", "xsdd", panel->getCurrencyFrame(), "food",
                        int(start.x), int(start.y));
    }
}

void CMainSceneMgr::updateLoudSpeaker(const std::string& name, const std::string& content) {
    if (CMainScenePanel* panel = GetPanel()) panel->updateLoudSpeaker(name, content);
}

// Defines a manager method that calls the panel method of the same name, or does nothing without a
// panel. An operation added to the list must therefore be declared in both classes, without
// parameters.
#define KV_CITY_FORWARD(op)                                   \
    void CMainSceneMgr::op() {                                \
        if (CMainScenePanel* panel = GetPanel()) panel->op(); \
    }
KV_CITY_FORWARD(hideFoodFlag)
KV_CITY_FORWARD(showGoldFlag)
KV_CITY_FORWARD(hideGoldFlag)
KV_CITY_FORWARD(showMineFlag)
KV_CITY_FORWARD(hideMineFlag)
KV_CITY_FORWARD(showRankFlag)
KV_CITY_FORWARD(hideRankFlag)
KV_CITY_FORWARD(showSemltFlag)
KV_CITY_FORWARD(hideSemltFlag)
KV_CITY_FORWARD(showFreeSolicitFlag)
KV_CITY_FORWARD(hideFreeSolicitFlag)
KV_CITY_FORWARD(showTrainingFlag)
KV_CITY_FORWARD(hideTrainingFlag)
KV_CITY_FORWARD(showTowerFlag)
KV_CITY_FORWARD(hideTowerFlag)
KV_CITY_FORWARD(showHeroFlag)
KV_CITY_FORWARD(hideHeroFlag)
KV_CITY_FORWARD(showEquipFlag)
KV_CITY_FORWARD(hideEquipFlag)
KV_CITY_FORWARD(ShowBuildsName)
KV_CITY_FORWARD(HideBuildsName)
#undef KV_CITY_FORWARD

void CMainSceneMgr::showFoodFlag(bool full) {
    if (CMainScenePanel* panel = GetPanel()) panel->showFoodFlag(full);
}

void CMainSceneMgr::ClickOpenPavilion() {
    if (CMainScenePanel* panel = GetPanel()) panel->OnClickTavern();
}

void CMainSceneMgr::ClickOpenEmbattle() {}

kv::ui::Widget* CMainSceneMgr::GetWidget(const std::string& name) {
    CMainScenePanel* panel = GetPanel();
    if (!panel) return nullptr;
    // These names are answered before the building list is searched, so "mill_icon_btn" gives the
    // farm button kept by the panel. Other names must match a building's layout name, or the
    // result is null.
    if (name == "mill_icon_btn" || name == "farm_btn") return panel->GetFarmBtn();
    if (name == "duplicate") return panel->GetDuplicateBtn();
    return panel->GetBuilding(name);
}
