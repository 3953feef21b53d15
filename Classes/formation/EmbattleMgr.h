#pragma once

#include <array>
#include <string>

#include "Classes/formation/EmbattlePanel.h"
#include "Classes/ui/SceneObject.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

namespace kv::ui {
class Widget;
}

// The team formation's owner: the panel's holder, saving the line-up when the panel closes,
// and the scripts' door to the panel. Everything that reaches the panel does nothing (or gives
// null) while there is none.
class CEmbattleMgr : public kv::Ref {
public:
    static constexpr int kShowMode = 7;
    static constexpr int kHideMode = 4;

    // What closing did about the save.
    enum class SaveResult {
        NoHero,     // nobody on the field: nothing sent, the panel stays
        Busy,       // another request is out: nothing sent, the panel stays
        Unchanged,  // the line-up is the stored one: nothing to send
        Sent,       // "save_team"/"battle" went out
    };

    static CEmbattleMgr* GetInst();
    // Drops the instance and its panel (at exit and in tests).
    static void purgeInstance();

    void ShowPanel();
    void HidePanel();
    // Sends the line-up when it differs from the stored one; false when the panel has to stay
    // (nobody on the field, or the request could not go out).
    bool DoRequestSave();
    SaveResult RequestSave();
    void OnSaveRespone(kv::JsonDocument* dict);
    void ClickClose();
    void ClickQuickEmbattle();
    int getActiveCount();
    void disableLegionTouch();
    // "teamseting_btn" the quick button, "close_btn" the close button; else null.
    kv::ui::Widget* GetWidget(const std::string& name);

    CEmbattlePanelBG* GetPanel() const { return sceneObj_.getPanel(); }
    bool IsShown() const;
    const std::array<int, kFormationSlots>& getLastSent() const { return lastSent_; }
    // The save request's arguments for a line-up: {"team":{"0":id,...,"8":id}}.
    static std::string SaveArgs(const std::array<int, kFormationSlots>& ids);

private:
    CEmbattleMgr() = default;
    ~CEmbattleMgr() override = default;

    SceneObject<CEmbattlePanelBG> sceneObj_;
    std::array<int, kFormationSlots> lastSent_{};
};

// The scripts' entries: opens the formation; whether it is on screen.
void OpenEmbattleUi();
bool IsEmbattleUiInAction();
