/*
 * Opens and closes the formation panel and saves its line-up to the server. Closing runs
 * RequestSave, which compares the slots on the field with the stored team and posts them only if
 * they differ; the result decides whether the panel may hide. The posted ids wait in lastSent_
 * until OnSaveRespone, which copies them into the user data once the server has agreed. The stored
 * team therefore changes only after a confirmed save.
 */
#include "Classes/formation/EmbattleMgr.h"

#include <algorithm>
#include <vector>

#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/player/Userdata.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/PanelFunctions.h"
#include "Classes/ui/Prompt.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/Button.h"

namespace {

CEmbattleMgr* g_instance = nullptr;
const kv::Color3B kSuccessColour(16, 209, 19);
const kv::Color3B kAlarmColour(230, 45, 40);

// The stored line-up with an entry for every slot (a shorter one is padded with empty slots).
std::vector<int> paddedTeam() {
    // Works on a copy. A team longer than the slots keeps its extra entries, which also survive
    // the write-back after a save.
    std::vector<int> team = CUserdata::GetInst()->GetTeam();
    if (team.size() < size_t(kFormationSlots)) team.resize(kFormationSlots, 0);
    return team;
}

}  // namespace

CEmbattleMgr* CEmbattleMgr::GetInst() {
    if (!g_instance) g_instance = new CEmbattleMgr();
    return g_instance;
}

void CEmbattleMgr::purgeInstance() {
    if (!g_instance) return;
    CEmbattleMgr* mgr = g_instance;
    // The pointer is cleared before the release, so GetInst cannot hand out an object that is
    // being destroyed.
    g_instance = nullptr;
    mgr->release();
}

void CEmbattleMgr::ShowPanel() {
    ShowUiObject(&sceneObj_, kShowMode, 0);
}

void CEmbattleMgr::HidePanel() {
    HideUiObject(&sceneObj_, kHideMode);
}

bool CEmbattleMgr::IsShown() const {
    CEmbattlePanelBG* panel = GetPanel();
    kv::ui::Widget* root = panel ? panel->GetRawPanel() : nullptr;
    // The panel can exist without being on screen, so its root must also have a parent and be
    // visible.
    return root && root->getParent() && root->isVisible();
}

std::string CEmbattleMgr::SaveArgs(const std::array<int, kFormationSlots>& ids) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    kv::JsonValue team = doc.setObject("team");
    // Every slot is written, an empty one as 0, so the position of a hero is kept by its key: hero
    // 7 alone in the third slot gives "2":7 and 0 elsewhere.
    for (int i = 0; i < kFormationSlots; ++i) team.setInt(std::to_string(i), ids[size_t(i)]);
    return doc.toString();
}

CEmbattleMgr::SaveResult CEmbattleMgr::RequestSave() {
    CEmbattlePanelBG* panel = GetPanel();
    LegionLayer* layer = panel ? panel->getLegionLayer() : nullptr;
    // Starts as all zeros, so a missing panel or layer ends as NoHero just like an empty field.
    int ids[kFormationSlots] = {};
    if (layer) layer->getLegionsMapping(ids);
    if (std::all_of(std::begin(ids), std::end(ids), [](int id) { return id == 0; }))
        return SaveResult::NoHero;
    const std::vector<int> stored = paddedTeam();
    bool changed = false;
    // The comparison is slot by slot: the same heroes in other places count as a change.
    for (int i = 0; i < kFormationSlots; ++i) changed = changed || stored[size_t(i)] != ids[i];
    if (!changed) {
        std::copy(std::begin(ids), std::end(ids), lastSent_.begin());
        return SaveResult::Unchanged;
    }
    CMessageMgr* mgr = CMessageMgr::GetInst();
    // Checked after the comparison, so an unchanged line-up can close the panel even while another
    // request is out.
    if (!mgr->isReady()) {
        kv::log("CEmbattleMgr: a request is out, the line-up is not saved yet");
        return SaveResult::Busy;
    }
    std::array<int, kFormationSlots> sent{};
    std::copy(std::begin(ids), std::end(ids), sent.begin());
    mgr->RequestPost(CGlobalData::GetInst()->getGameServerUrl(), "save_team", "battle",
                     SaveArgs(sent), this, json_response_selector(CEmbattleMgr::OnSaveRespone));
    // A request on its way makes the message manager not ready. If it is still ready, nothing was
    // posted, and lastSent_ keeps its former value.
    if (mgr->isReady()) {
        kv::log("CEmbattleMgr: the save request did not go out");
        return SaveResult::Busy;
    }
    lastSent_ = sent;
    return SaveResult::Sent;
}

// Folds the four results into whether the panel may close: an unchanged line-up counts as success.
bool CEmbattleMgr::DoRequestSave() {
    const SaveResult result = RequestSave();
    return result == SaveResult::Sent || result == SaveResult::Unchanged;
}

void CEmbattleMgr::OnSaveRespone(kv::JsonDocument* dict) {
    // A missing code reads as -1, so a reply without one is treated as a refusal, as is a null
    // reply.
    if (dict && dict->getInt("code", -1) == 0) {
        std::vector<int> team = paddedTeam();
        bool changed = false;
        for (int i = 0; i < kFormationSlots; ++i) {
            changed = changed || team[size_t(i)] != lastSent_[size_t(i)];
            // Takes the ids that were sent and not those on the field, which may have changed or
            // gone since the request left.
            team[size_t(i)] = lastSent_[size_t(i)];
        }
        CUserdata::GetInst()->SetTeam(std::move(team));
        if (changed) {
            CPrompt::GetInst()->AddPromt(getLocalStringValue("E_STR_EMBATTLE_SUCCESS"));
            CPrompt::GetInst()->ShowPanel(kSuccessColour);
            kv::ScriptHost::instance().executeString(
                "require ('ceremony/panel/mainscene/city_panel') CityScene:updatePlayerInfo()");
        }
        kv::log("formation: line-up saved");
    } else {
        kv::log("formation: the server refused the line-up (code %d)",
                dict ? dict->getInt("code", -1) : -1);
    }
    // Runs after a refusal as well; the stored team is then untouched, so the next close finds the
    // same difference and posts again.
    HidePanel();
}

// Only an unchanged or a sent line-up hides the panel. The other two results leave it open and
// tell the player why.
void CEmbattleMgr::ClickClose() {
    switch (RequestSave()) {
        case SaveResult::NoHero:
            CMessageBox::GetInst()->Open(CMsgBox::kOk,
                                         getLocalStringValue("E_STR_LEAVE_AT_LEAST_ONE_ROLE"));
            return;
        case SaveResult::Busy:
            CPrompt::GetInst()->AddPromt(getLocalStringValue("E_STR_EMBATTLE_SAVE_WAIT"));
            CPrompt::GetInst()->ShowPanel(kAlarmColour);
            return;
        case SaveResult::Unchanged:
        case SaveResult::Sent:
            HidePanel();
            return;
    }
}

void CEmbattleMgr::ClickQuickEmbattle() {
    if (CEmbattlePanelBG* panel = GetPanel()) panel->quickEmbattle();
}

int CEmbattleMgr::getActiveCount() {
    CEmbattlePanelBG* panel = GetPanel();
    return panel ? panel->getActiveCount() : 0;
}

void CEmbattleMgr::disableLegionTouch() {
    if (CEmbattlePanelBG* panel = GetPanel()) panel->disableLegionTouch();
}

kv::ui::Widget* CEmbattleMgr::GetWidget(const std::string& name) {
    CEmbattlePanelBG* panel = GetPanel();
    if (!panel) return nullptr;
    if (name == "teamseting_btn") return panel->getQuickButton();
    if (name == "close_btn") return panel->getCloseButton();
    return nullptr;
}

void OpenEmbattleUi() {
    CEmbattleMgr::GetInst()->ShowPanel();
}

bool IsEmbattleUiInAction() {
    return CEmbattleMgr::GetInst()->IsShown();
}
