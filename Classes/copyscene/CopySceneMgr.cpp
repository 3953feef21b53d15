/*
 * Requests a recorded battle from the game server and plays the one that comes back. doReplay only
 * sends the request; the work goes on in _replayRespone when the answer arrives. Nothing is kept
 * between the two, so the answer alone decides what is played.
 */
#include "Classes/copyscene/CopySceneMgr.h"

#include <string>

#include "Classes/battle/BattleData.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/copyscene/CopySceneHooks.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/ui/MessageBox.h"
#include "engine/log/Log.h"

namespace {

CCopySceneMgr* g_instance = nullptr;

}  // namespace

CCopySceneMgr* CCopySceneMgr::getInst() {
    if (!g_instance) g_instance = new CCopySceneMgr();
    return g_instance;
}

void CCopySceneMgr::purgeInstance() {
    if (!g_instance) return;
    CCopySceneMgr* mgr = g_instance;
    // Cleared before the release, so a getInst() call made during it creates a new instance
    // instead of returning the old one.
    g_instance = nullptr;
    mgr->release();
}

void CCopySceneMgr::doReplay(const char* place, int id) {
    if (!place) return;
    // Built as a document: the place is outside text and must stay one JSON string.
    kv::JsonDocument args = kv::JsonDocument::object();
    args.setString("place", place);
    args.setInt("id", id);
    kv::log("replay: asking for battle %d of %s", id, place);
    CMessageMgr::GetInst()->RequestPost(CGlobalData::GetInst()->getGameServerUrl(), "get", "replay",
                                        args.toString(), this,
                                        json_response_selector(CCopySceneMgr::_replayRespone));
}

void CCopySceneMgr::_replayRespone(kv::JsonDocument* answer) {
    // An answer without "code" reads as -1 and counts as refused.
    if (!answer || answer->getInt("code", -1) != 0) return;
    kv::JsonValue data = answer->getObject("data");
    if (!data.isObject()) return;
    CopySceneHooks::instance().CloseNewsPanel();

    // The report comes as JSON text; an object is taken as it is.
    kv::JsonValue battle = data.get("battle");
    kv::JsonDocument report;
    if (battle.isString()) {
        report = kv::JsonDocument::parseQuiet(battle.asStringView());
    } else if (battle.isObject()) {
        report = kv::JsonDocument::copyOf(battle);
    }
    // Runs before the report is checked, so the award list is emptied even when the message box
    // ends up being shown.
    CBattleData::getInst()->clearAwardView();
    // The object test comes first, so LoadBattleForPlay never receives anything else.
    if (!report.isObject() || !LoadBattleForPlay(&report, kSkipMode, kOrigin, false)) {
        kv::log("replay: the answer holds no battle that can be played");
        CMessageBox::GetInst()->Open(CMsgBox::kOk, getLocalStringValue("E_STR_REPLAY_NOT_FOUND"));
        return;
    }
    kv::log("replay: battle playing");
}
