#pragma once

#include "Classes/battle/SlayFieldPanel.h"
#include "Classes/ui/SceneObject.h"

namespace kv {
class JsonValue;
}

// The battle field's owner: opens the field for a report, replays and skips it and hands the
// end over to the scripts' result screen. Main thread only.
class BattleMan {
public:
    static BattleMan* GetInst();
    // Closes the field and drops the manager (at exit and in tests).
    static void purgeInstance();

    // Parses the report, opens the field and plays it.
    void LoadBattleFromJson(const kv::JsonValue& dictionary, int skippable, int fromPlace,
                            bool unreal);
    void ShowBattleFieldPanel(int skippable, int fromPlace);
    void HideBattleFieldPanel();
    void PlayBattle();
    void PlayBack();
    bool IsPlayBack() const { return playBack_; }
    void SkipPlay();
    // The victory or failure screen of the scripts, at most once per play of a battle.
    void ShowResult();
    bool IsSuccess() const;
    bool IsLastBattleFromCopyScene() const { return fromPlace_ == E_BATTLE_FROM_COPY_SCENE; }

    // Null while no field is open.
    SlayFieldPanel* GetPanel() const { return holder_.getPanel(); }
    int GetFromPlace() const { return fromPlace_; }

private:
    BattleMan() = default;

    SceneObject<SlayFieldPanel> holder_;
    int fromPlace_ = E_BATTLE_FROM_DEFAULT;
    bool playBack_ = false;
};

// Installs the field behind the report entry points and the battle clock.
void installBattleField();
