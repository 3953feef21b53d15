/*
 * Runs the battle field panel from an incoming report to the result screen. installBattleField
 * routes reports to the single manager, which parses them, shows the panel and starts play;
 * replay, skip and result then act on that open panel and do nothing to a battle without one. The
 * place a battle came from is remembered because the victory script needs it.
 */
#include "Classes/battle/BattleMan.h"

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/CoreBattle.h"
#include "Classes/ui/PanelFunctions.h"
#include "engine/json/JsonValue.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

BattleMan* gInstance = nullptr;

}  // namespace

// Creates the manager on demand, also after purgeInstance, so a pointer to it should not be kept
// across a purge.
BattleMan* BattleMan::GetInst() {
    if (!gInstance) gInstance = new BattleMan();
    return gInstance;
}

void BattleMan::purgeInstance() {
    if (!gInstance) return;
    // The holder takes its panel off the screen (or just releases it without a panel manager).
    delete gInstance;
    gInstance = nullptr;
}

// The panel must be shown before GetPanel is asked, since showing is what creates it. A new report
// is used for each battle because FillData adds to the team maps without clearing them.
void BattleMan::LoadBattleFromJson(const kv::JsonValue& dictionary, int skippable, int fromPlace,
                                   bool unreal) {
    CBattleReport report;
    report.FillData(dictionary, fromPlace, false);
    ShowBattleFieldPanel(skippable, fromPlace);
    if (SlayFieldPanel* panel = GetPanel()) panel->PlayBattle(report, unreal);
}

// Opening a field ends playback mode. The panel gets its settings before it goes on screen.
void BattleMan::ShowBattleFieldPanel(int skippable, int fromPlace) {
    fromPlace_ = fromPlace;
    playBack_ = false;
    SlayFieldPanel* panel = holder_.getOrCreatePanel();
    panel->SetSkippable(skippable);
    panel->SetFromPlace(fromPlace);
    ShowUiObject(&holder_, 3, 1);
}

void BattleMan::HideBattleFieldPanel() {
    if (!holder_.getPanel()) return;
    HideUiObject(&holder_, 0);
}

void BattleMan::PlayBattle() {
    if (SlayFieldPanel* panel = GetPanel()) panel->PlayAgain();
}

// The flag is set even with no panel open, and stays set until ShowBattleFieldPanel clears it; a
// plain PlayBattle leaves it alone.
void BattleMan::PlayBack() {
    PlayBattle();
    playBack_ = true;
}

// Play is ended first, so that the result is asked of a panel that has stopped.
void BattleMan::SkipPlay() {
    SlayFieldPanel* panel = GetPanel();
    if (!panel) return;
    panel->EndPlay();
    ShowResult();
}

void BattleMan::ShowResult() {
    SlayFieldPanel* panel = GetPanel();
    if (!panel) {
        kv::log("BattleMan: no battle field for a result screen");
        return;
    }
    // A skip while legions still run, a timer and a re-show must not open it twice.
    if (!panel->takeResult()) return;
    kv::log("Battle result: %s", panel->isVictory() ? "victory" : "failure");
    kv::ScriptHost& scripts = kv::ScriptHost::instance();
    if (panel->isVictory()) {
        // The script is loaded before the call below, which hands it the battle's origin; the
        // failure script gets no such argument.
        scripts.executeString("require 'ceremony/panel/battle_result/battle_victory_panel'");
        executeVoidFunc("showBattleVictoryAPI", "d", fromPlace_);
    } else {
        scripts.executeString(
            "require 'ceremony/panel/battle_result/battle_failed_panel' BattleFailedPanel:show()");
    }
}

// False also when no field is open, so it does not by itself mean a defeat.
bool BattleMan::IsSuccess() const {
    SlayFieldPanel* panel = GetPanel();
    return panel && panel->isVictory();
}

void installBattleField() {
    SetBattleFieldLoader(
        [](const kv::JsonValue& report, int skippable, int fromPlace, bool unreal) {
            // The manager is looked up on each call, not captured, so the loader still works after
            // purgeInstance.
            BattleMan::GetInst()->LoadBattleFromJson(report, skippable, fromPlace, unreal);
        });
    InstallCoreBattleClock();
}
