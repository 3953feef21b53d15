#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/battle/BattleReport.h"
#include "Classes/battle/Legion.h"
#include "Classes/ui/IBasePanel.h"
#include "engine/base/Types.h"

namespace kv {
class Animation;
class FiniteTimeAction;
class Node;
namespace ui {
class Button;
class ImageView;
class Label;
class LoadingBar;
class Widget;
}  // namespace ui
}  // namespace kv
class HeroTip;

// The battle field: both teams' legions on their squares, played from a report round by round
// and turn by turn. A turn starts its legions' command queues together and the next turn waits
// until every one of them has reported back. Dialogue and skill cut-ins come between turns; the
// end hands over to the scripts' result screen.
class SlayFieldPanel : public IBasePanel, public IBattlePlayer {
public:
    static constexpr const char* kName = "SlayFieldPanel";
    static constexpr const char* kLayout = "panel/battle_scene_panel.json";
    static constexpr int kContainerZ = 900;
    static constexpr int kHeroTipTag = 31000;
    static constexpr int kClickSound = 100;

    enum E_STATE { E_READY = 1, E_PLAYING = 2, E_STOPPED = 3, E_FINISHED = 4 };

    SlayFieldPanel() = default;
    ~SlayFieldPanel() override;

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    void Init() override;
    void OnShow() override;
    void OnHide() override;
    void onPanelDestroyed(kv::Ref* object) override;

    void SetSkippable(int v) { skippable_ = v; }
    void SetFromPlace(int v) { fromPlace_ = v; }
    int GetSkippable() const { return skippable_; }
    int GetFromPlace() const { return fromPlace_; }
    void PlayBattle(const CBattleReport& report, bool unreal);
    void LoadBattle(const CBattleReport& report);
    void PlayAgain();
    void EndPlay() { state_ = E_STOPPED; }
    bool isVictory() const { return report_.success; }
    bool isOutOfRuns() const { return report_.over_rounds; }
    int getBattleId() const { return report_.battleId; }
    void HideSkipBtn();
    // Runs the team bar to `percent` in 1 s.
    void SetHealth(float percent, bool leftTeam);

    // ---- the driver (public for the timer, the legions and tests)
    void onTimesUp();
    bool playNextRound();
    void PlayRound(const BattleRound& round);
    bool playNextTurn();
    bool PlayTurn(const SSingleAtkInfo& turn);
    // After a dialogue line, a show/hide fade or a turn that started nothing: the next turn,
    // else the next round, else the finish.
    void continuePlay();
    void setResume(bool resume);
    void updateRoundNum(bool initial);
    // Stars shown for the round being played (3 when the battle has no star limits).
    int getStars() const { return stars_; }
    const std::string& getRoundText() const { return roundText_; }

    // ---- controls
    void onClickPlaySpeed();
    void onClickEffectOn();
    void OnClickIgnore();
    void onDialogueTouched();
    void onSquarePressed(int square, bool leftTeam);

    // ---- state for the manager, the host and tests
    int getState() const { return state_; }
    int getActiveCount() const { return activeCount_; }
    int getCurRound() const { return curRound_; }
    int getCurTurn() const { return curTurn_; }
    bool isUnreal() const { return unreal_; }
    const CBattleReport& getReport() const { return report_; }
    const std::map<int, CLegion*>& getAttackerLegions() const { return attackers_; }
    const std::map<int, CLegion*>& getDefenderLegions() const { return defenders_; }
    float getHealthNow(bool leftTeam) const { return leftTeam ? atkHealthNow_ : defHealthNow_; }
    float getHealthTotal(bool leftTeam) const {
        return leftTeam ? atkHealthTotal_ : defHealthTotal_;
    }
    kv::ui::LoadingBar* getBar(bool leftTeam) const { return leftTeam ? leftBar_ : rightBar_; }
    kv::Node* getFieldContainer() const { return fieldContainer_; }
    kv::ui::Widget* getDialogue() const { return dialogue_; }
    bool isSpeedAccessible() const { return speedAccessible_; }
    bool isStartTimerArmed() const;
    // True once per play of a battle: whoever asks first shows the result screen.
    bool takeResult();
    // Every command queued this battle, one line per legion and turn: "r.t side pos: types".
    const std::vector<std::string>& getCommandLog() const { return commandLog_; }
    // Turns played (started legions or showed a line) since the battle was loaded.
    int getPlayedTurns() const { return playedTurns_; }

    // The square's point (Part of the layout: the field container's point plus the square's).
    kv::Vec2 GetPositionByIndex(int index, bool leftTeam, bool inFront) const;

    // ---- IBattlePlayer
    void onElementDone() override;
    void onElementStarted() override;
    int GetAttackerCount() override;
    int GetDefenderCount() override;
    void GetAttackerIndexSet(std::set<int>& set) override;
    kv::Vec2 GetPositionByPos(bool side, int pos) override;
    int GetTargetPosIndex(int i) override;
    kv::Vec2 GetTargetPosition(bool side, int i) override;
    int CalcZOrderByPosIndex(int pos) override;
    void GetAtkStatusSet(std::set<int>& set) override;
    void getAliveIndexSet(bool side, std::set<int>& set) override;
    void UpdateHealth(int health, int delta, bool isHome, int roleId, int soldierPos) override;
    void UpdateLegionPosition(CLegion* legion, bool isHome, int pos) override;
    void UpdatePower(int power, bool isHome, int roleId, int soldierPos) override;
    void UpdateBuffState(int, bool, int, int, bool) override {}

private:
    void findWidgets();
    void adjustPositions();
    void wireControls();
    void wireSquares();
    void buildFlash();
    void setupDialogue();
    void updateSpeedButton();
    void updateEffectButton();
    void updateSkipVisibility();
    void setHeadInfo();
    void pickBackground();
    void clearField();
    void InitiateField(const BattleTeamMap& team, bool leftTeam);
    void armStartTimer(float delay);
    void finish();
    bool showDialogue(SSingleAtkInfo& turn);
    void showLegion(CLegion* legion);
    void hideLegion(CLegion* legion);
    void activateAttackers(const SSingleAtkInfo& turn, float& d, int& s, std::set<CLegion*>& set,
                           float startDelay);
    void activateDefenders(const SSingleAtkInfo& turn, float d, int s, std::set<CLegion*>& set,
                           float startDelay);
    void activateOneDefender(std::set<CLegion*>& set, CLegion* legion, bool isHome,
                             const UnitStatus& status, int s, int skill, float delay, int succ,
                             bool ownSide);
    void queueOutcome(CLegion* legion, const UnitStatus& status);
    void flashWhite(float delay);
    void shakeBackground(float delay);
    bool playScreenEffect(const SSingleAtkInfo& turn);
    void showScreenEffect(const std::string& picture, const std::string& skillName, bool left,
                          const SSingleAtkInfo& turn);
    void logCommands(CLegion* legion);
    void queue(CLegion* legion, int type, const std::string& name,
               kv::FiniteTimeAction* action = nullptr);
    std::map<int, CLegion*>& team(bool leftTeam) { return leftTeam ? attackers_ : defenders_; }
    CLegion* legionAt(bool leftTeam, int pos);
    void closeHeroTip();
    // The open hero tip when it shows that legion, else null.
    HeroTip* matchingHeroTip(bool isHome, int roleId, int soldierPos);

    std::map<int, CLegion*> attackers_;  // children of the field container
    std::map<int, CLegion*> defenders_;
    int nextRound_ = 0;
    int nextTurn_ = 0;
    int curRound_ = -1;
    int curTurn_ = -1;
    int activeCount_ = 0;
    const BattleRound* currentRound_ = nullptr;
    const SSingleAtkInfo* currentTurn_ = nullptr;
    CBattleReport report_;
    int state_ = E_STOPPED;
    float atkHealthNow_ = 0, defHealthNow_ = 0;
    float atkHealthTotal_ = 1, defHealthTotal_ = 1;
    int skippable_ = 0;
    bool speedAccessible_ = false;
    int fromPlace_ = 999;
    bool unreal_ = false;
    bool resultShown_ = false;
    bool initialised_ = false;
    bool shown_ = false;  // between OnShow and OnHide
    int openLevel_ = 0;
    int stars_ = 3;
    std::string roundText_;
    std::vector<std::string> commandLog_;
    std::map<CLegion*, std::string> pendingLog_;  // this turn's queued commands
    int playedTurns_ = 0;

    kv::Node* fieldContainer_ = nullptr;
    kv::ui::Widget* gridPanel_ = nullptr;
    kv::ui::Widget* roundsPanel_ = nullptr;
    kv::ui::Widget* background_ = nullptr;
    kv::ui::Widget* topPanel_ = nullptr;
    kv::ui::Button* playBtn_ = nullptr;
    kv::ui::Button* displayBtn_ = nullptr;
    kv::ui::Button* jumpBtn_ = nullptr;
    kv::ui::LoadingBar* leftBar_ = nullptr;
    kv::ui::LoadingBar* rightBar_ = nullptr;
    kv::ui::Label* leftName_ = nullptr;
    kv::ui::Label* rightName_ = nullptr;
    kv::ui::ImageView* leftHead_ = nullptr;
    kv::ui::ImageView* rightHead_ = nullptr;
    kv::ui::Widget* white_ = nullptr;
    kv::ui::Widget* black_ = nullptr;
    kv::ui::Widget* skillNameBg_ = nullptr;
    kv::ui::Label* skillName_ = nullptr;
    kv::ui::Widget* rolePictures_[3] = {nullptr, nullptr, nullptr};
    kv::ui::Widget* dialogue_ = nullptr;
    kv::ui::Label* dialogueText_ = nullptr;
    kv::ui::ImageView* speaker_ = nullptr;
    kv::ui::Label* speakerName_ = nullptr;
    kv::ui::Widget* downArrow_ = nullptr;
    kv::Animation* flashAnimation_ = nullptr;  // retained
};
