#pragma once

#include <string>

#include "Classes/ui/SceneObject.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

class CMainScenePanel;
namespace kv::ui {
class Widget;
}

// The holder of the city panel. Unlike other holders it keeps its panel when the city is
// hidden: the next show brings back the same panel.
class MainSceneObj : public ISceneObject {
public:
    ~MainSceneObj() override;
    bool ShowUi(int mode, int layerType) override;
    void HideUi(int mode, bool skipTopRefresh) override;
    bool ShouldBePersistent() override { return true; }
    std::string getName() override;

    // Null until the city is first shown.
    CMainScenePanel* getPanel() const { return panel_; }
    // Drops the panel (tests, shutdown); the next show makes a new one.
    void purge();

private:
    bool onScreen() const;

    CMainScenePanel* panel_ = nullptr;  // the holder's own reference
    bool shown_ = false;
};

// The main city's owner: the city panel's holder, the background polls for the buildings'
// state, the farm harvest exchange, and the scripts' door to the city panel. Everything that
// reaches the panel does nothing (or gives null) while there is no panel.
class CMainSceneMgr : public kv::Ref {
public:
    static CMainSceneMgr* GetInst();
    // Drops the instance and its panel (at exit and in tests).
    static void purgeInstance();

    MainSceneObj* GetSceneObj() { return &sceneObj_; }
    CMainScenePanel* GetPanel() const { return sceneObj_.getPanel(); }
    // Shows the city on the base layer.
    void ShowCity();

    // The status-poll tick's poll, and the full one of the city's start-up (adds the rank
    // script's request).
    void requestBuildingStausSchedul();
    void requestBuildingStaus();
    void onGetDailyTaskStatusResponse(kv::JsonDocument* dict);
    void onGetGoldMineStatusResponse(kv::JsonDocument* dict);
    // Sends the farm harvest; false when the request could not go out (another foreground
    // request is in flight).
    bool RequestHarvest();
    void OnClickMillCallBack(kv::JsonDocument* dict);
    // The harvest request ended without an answer reaching OnClickMillCallBack (failed, timed
    // out or refused): the farm may be tried again.
    void OnHarvestSettledWithoutAnswer();

    void updateLoudSpeaker(const std::string& name, const std::string& content);
    void showFoodFlag(bool full);
    void hideFoodFlag();
    void showGoldFlag();
    void hideGoldFlag();
    void showMineFlag();
    void hideMineFlag();
    void showRankFlag();
    void hideRankFlag();
    void showSemltFlag();
    void hideSemltFlag();
    void showFreeSolicitFlag();
    void hideFreeSolicitFlag();
    void showTrainingFlag();
    void hideTrainingFlag();
    void showTowerFlag();
    void hideTowerFlag();
    void showHeroFlag();
    void hideHeroFlag();
    void showEquipFlag();
    void hideEquipFlag();
    void ShowBuildsName();
    void HideBuildsName();
    void ClickOpenPavilion();
    void ClickOpenEmbattle();
    kv::ui::Widget* GetWidget(const std::string& name);

    static constexpr int kDailyTaskMaxScore = 119;
    static constexpr unsigned kFarmGrowSeconds = 360;

private:
    CMainSceneMgr() = default;
    ~CMainSceneMgr() override;
    void watchHarvest();

    MainSceneObj sceneObj_;
    bool harvestInFlight_ = false;
    bool harvestAnswered_ = false;
};
