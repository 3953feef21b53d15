#pragma once

#include <string>
#include <vector>

#include "Classes/ui/IBasePanel.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace kv {
class Node;
class Sprite;
class Animation;
namespace ui {
class Button;
class ImageView;
class Widget;
}  // namespace ui
}  // namespace kv

// The battle button at the city's bottom right, with its guide arrow for new players.
class CRightBottomFrame : public kv::Ref {
public:
    // Null when its layout cannot be read.
    static CRightBottomFrame* create();
    ~CRightBottomFrame() override;

    kv::ui::Widget* getRoot() const { return root_; }
    kv::ui::Button* getDuplicateBtn() const { return duplicate_; }
    kv::ui::Widget* getArrow() const { return arrow_; }
    int getArrowCycle() const { return arrowCycle_; }
    // The pause before the next arrow cycle (1 s for the first ones, then 3..5 s).
    float nextArrowPause();

private:
    CRightBottomFrame() = default;
    bool init();
    void startArrowCycle();

    kv::ui::Widget* root_ = nullptr;  // retained
    kv::ui::Button* duplicate_ = nullptr;
    kv::ui::Widget* arrow_ = nullptr;
    int arrowCycle_ = 1;
};

// The main city: a scrollable, zoomable background with the buildings, their name plates and
// "new" lights, building effects and birds, and the script-made frames around it. Touching a
// building hands over to its script function; the farm is harvested natively. Two ticks run
// while it is up: the building check (scripts refresh each building) and the status poll.
class CMainScenePanel : public IBasePanel {
public:
    static constexpr const char* kName = "CMainScenePanel";
    static constexpr const char* kLayout = "panel/city_panel.json";
    static constexpr int kClickSound = 100;
    static constexpr int kFoodSound = 101;

    CMainScenePanel() = default;
    ~CMainScenePanel() override;

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    bool GetExclusiveFlag() override { return false; }
    bool isMultipleTouchEnabled() override { return true; }
    void Init() override;
    void OnShow() override;
    void OnHide() override;
    void onPanelDestroyed(kv::Ref* object) override;
    kv::ui::Widget* GetScrollFocus(bool* scaleToMinimum) override;

    // The chat view (loudspeaker line, hiding): nothing to show in the city itself.
    void updateLoudSpeaker(const std::string& name, const std::string& content);
    void hideChatView() {}

    // "New" lights of the name plates.
    void showFoodFlag(bool full);
    void hideFoodFlag();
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
    void showEquipFlag();
    void hideEquipFlag();
    void showGoldFlag() {}
    void hideGoldFlag() {}
    void showHeroFlag() {}
    void hideHeroFlag() {}
    void ShowBuildsName();
    void HideBuildsName();

    void OnClickTavern();
    kv::ui::Button* GetFarmBtn() const { return farm_; }
    kv::ui::Button* GetDuplicateBtn() const;
    kv::ui::Widget* GetEmbattleBtn() const { return nullptr; }
    kv::ui::Widget* getCurrencyFrame() const;
    kv::ui::Widget* GetBuilding(const std::string& name) const;
    const kv::Vec2& getAnimationStartPos() const { return harvestStart_; }
    void SetHarvestFlag(bool pending) { harvestPending_ = pending; }
    bool GetHarvestFlag() const { return harvestPending_; }
    void UpdateStatus(bool a, bool b, bool c, bool d);

    // The ticks (public for the scheduler and tests).
    void checkBuildingStatus();
    void pollBuildingStatus();
    void birdTick();
    // A farm touch (release, long-press end or cancel) that started at `start`.
    void onFarmTouched(const kv::Vec2& start);
    // Greys the name plates of buildings above the player's level.
    void GreyBuildingPlates();

    kv::ui::Widget* getBirdLayer() const { return birdLayer_; }
    const std::vector<kv::Sprite*>& getFlyingBirds() const { return birds_; }
    kv::ui::Widget* getPlate(const std::string& name) const;
    CRightBottomFrame* getRightBottomFrame() const { return rightBottom_.get(); }
    bool areTicksScheduled() const;
    // Random numbers of the birds (1..100 and ranges); tests give a fixed sequence.
    using RandomFn = int (*)(int lo, int hi);
    static void setRandom(RandomFn fn);

    static constexpr float kBirdTick = 5.0f;
    static constexpr float kBirdSpeed = 60.0f;

private:
    void wireBuildings();
    void addBuildingEffects();
    void makeBirdLayer();
    void findPlates();
    void scheduleTicks();
    void unscheduleTicks();
    void startFlock();
    void launchBird(const kv::Vec2& start, int side, bool leader);
    void showLight(const char* plate);
    void hideLight(const char* plate);
    void forgetWidgets();

    kv::ui::Widget* cityImg_ = nullptr;
    kv::ui::Widget* cityBg_ = nullptr;
    kv::ui::Button* farm_ = nullptr;
    std::vector<std::pair<std::string, kv::ui::Widget*>> buildings_;
    std::vector<std::pair<std::string, kv::ui::Widget*>> plates_;
    kv::ui::Widget* birdLayer_ = nullptr;
    std::vector<kv::Sprite*> birds_;  // children of the bird layer while they fly
    kv::RefPtr<CRightBottomFrame> rightBottom_;
    bool harvestPending_ = false;
    kv::Vec2 harvestStart_;
};
