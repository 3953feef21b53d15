#pragma once

#include "Classes/goldmine/GoldmineData.h"
#include "Classes/ui/SceneObject.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

class CGoldmineHelperPanel;
class GoldMasterBackground;
class GoldMineViewPanel;

// A member of a target run once after the next page answer.
using SEL_GoldMineCallback = void (kv::Ref::*)();
#define goldmine_selector(_SELECTOR) \
    static_cast<SEL_GoldMineCallback>(&_SELECTOR)  // NOLINT(bugprone-macro-parentheses)

// The client side of the shared gold mine: fetches pages of pits into CGoldmineData, sends the
// occupy, random-occupy, plunder and leave requests and applies their answers, decides from the
// player's counters and the tables whether an action may go out, and owns the three mine
// screens. Main thread only.
class GoldMan2 : public kv::Ref {
public:
    static GoldMan2* GetInst();
    // Drops the instance with its screens (at exit and in tests).
    static void purgeInstance();

    // --- requests
    // "occupy": `occupy` 1 takes an empty pit, 0 plunders; `cash` 1 pays for it.
    void takeGoldMine(int page, int pos, int cash, int occupy);
    void randomTakeGoldMine(int quality, int cash);
    void retreatGoldMine();
    // Fetches a page (at most one fetch in flight, every 2 s per page; the rest goes to the
    // 5 s poll) and runs `callback` of `target` once after the next page answer.
    void retrieveGoldUserInfo(int page, kv::Ref* target, SEL_GoldMineCallback callback);

    // --- answers
    void onGoldUserInfoCb(kv::JsonDocument* answer);
    void onTakeGoldMineCb(kv::JsonDocument* answer);
    void onRandomTakeGoldMineCb(kv::JsonDocument* answer);
    void onLeaveCb(kv::JsonDocument* answer);

    // --- what the screens ask before an action goes out (prompts and boxes on refusal)
    // The action button on an empty pit.
    void OccupyPit(int page, int pos);
    // The action button on another player's pit; `shown` is the plunder amount on the slate.
    void PlunderPit(int page, int pos, int shown);
    // The capture button of a type's card.
    void RandomOccupy(int type);
    // The retreat buttons: asks first.
    void AskRetreat();

    // --- screens (shown with mode 7, hidden with mode 4)
    void ShowGoldMasterPanel(int page);
    void OpenSvPanel();
    void ShowSvPanel();
    void CloseSvPanel();
    void ShowHelpPanel();
    void CloseHelpPanel();
    void CloseGoldMasterPanel();
    // Null while the screen is not made.
    GoldMineViewPanel* GetSvPanel() const;
    GoldMasterBackground* GetMasterPanel() const;
    CGoldmineHelperPanel* GetHelpPanel() const;

    // --- state
    bool isHarvested() const;
    void setHarvestTime(int t) { harvestTime_ = t; }
    int getHarvestTime() const { return harvestTime_; }
    // The gold of `cost` = shown x rate must not exceed the player's gold.
    bool isThereEnoughGoldToDespoil(int amount, int type, int* cost);
    // A pit's holding as the plunder amount shown for it.
    int calcDespoilByType(int amount, int type);
    // After a battle: the plunder's gain or loss once.
    void popDespoilDetails();
    bool isDespoilReportPending() const { return reportPending_; }
    int getDespoilResult() const { return despoilResult_; }
    // Free pits per type 1..5 (index 0 unused).
    const int* GetGoldMineTypeInfo() const { return freePits_; }
    int getCurrentPage() const { return currentPage_; }
    bool isRequestInFlight() const { return inFlight_; }
    bool isPolling() const { return polling_; }
    CGoldmineData& getData() { return data_; }
    // Stops the poll and clears the pages, counters, flags and timestamps.
    void stopFunction();

    static constexpr float kFetchSpacing = 2.0f;
    static constexpr float kPollInterval = 5.0f;

private:
    GoldMan2();
    ~GoldMan2() override;

    void sendPage(int page);
    void watchPageRequest();
    void pollTick(float dt);
    void startPoll();
    void stopPoll();
    void processTakeCommon(const kv::JsonValue& data);
    void showGoldReturn(const kv::JsonValue& data, int gold);
    void refreshPanels();
    void refreshInsidePage(int page);
    void showInsideView();
    // The occupy gate shared by the empty pit and the plunder (steps after the gold check).
    void gateOccupation(int page, int pos, int occupy);

    CGoldmineData data_;
    SceneObject<GoldMineViewPanel> svHolder_;
    SceneObject<CGoldmineHelperPanel> helpHolder_;
    SceneObject<GoldMasterBackground> masterHolder_;
    int freePits_[kGoldmineTypes + 1] = {};
    int currentPage_ = 0;
    kv::RefPtr<kv::Ref> continuationTarget_;
    SEL_GoldMineCallback continuation_ = nullptr;
    int despoilResult_ = 0;
    bool reportPending_ = false;
    int harvestTime_ = 0;
    bool inFlight_ = false;
    bool pageAnswered_ = false;
    bool polling_ = false;
    float pollTime_ = 0;
    // Per page 1..10: the server time of the last answer (0: never) and a refresh wanted.
    int answeredAt_[kGoldminePages + 1] = {};
    bool refreshWanted_[kGoldminePages + 1] = {};
};

// Leaves the gold mine: stops the poll and clears the data (the close-all before a restart).
void quitGoldmine();
