/*
 * Polls the game server for news and passes each accepted answer on. startPolling sends a full
 * request and schedules RepeatRequest for the later ones; answers come back through the Responder
 * to ResponseNews, which feeds the parsed store, then the readers, then the native panel if there
 * is one. A single instance is shared: GetInst makes it when needed, also after purgeInstance,
 * while existingInstance only looks.
 */
#include "Classes/chat/NewsMgr.h"

#include <algorithm>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/chat/NewsData.h"
#include "Classes/chat/NewsPanel.h"
#include "Classes/data/TextFormat.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/ui/PanelFunctions.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

CNewsMgr* g_instance = nullptr;
const char* const kPollKey = "CNewsMgr.poll";

}  // namespace

class CNewsMgr::Responder : public kv::Ref {
public:
    void onAnswer(kv::JsonDocument* answer) {
        // The manager is looked up when the answer comes, so an answer that outlives it is
        // dropped, or goes to the manager made since.
        if (g_instance) g_instance->ResponseNews(answer);
    }
};

CNewsMgr* CNewsMgr::GetInst() {
    if (!g_instance) g_instance = new CNewsMgr();
    return g_instance;
}

CNewsMgr* CNewsMgr::existingInstance() {
    return g_instance;
}

void CNewsMgr::purgeInstance() {
    if (!g_instance) return;
    CNewsMgr* mgr = g_instance;
    // Cleared before the release, so nothing that runs during destruction can reach the dying
    // manager through g_instance.
    g_instance = nullptr;
    mgr->release();
}

CNewsMgr::CNewsMgr() : responder_(new Responder()) {
    requests_ = CMessageMgr::GetNewInst(false);
    requests_->retain();
}

CNewsMgr::~CNewsMgr() {
    // The poll callback captures this, so it has to leave the scheduler before the object is gone.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
    if (news_) news_->release();
    requests_->release();
    responder_->release();
}

int CNewsMgr::LegionId() {
    const std::string text = executeStringFunc("getLegionDataAPI", "");
    kv::JsonDocument legion = kv::JsonDocument::parseQuiet(text);
    return legion.getInt("id", -1);
}

bool CNewsMgr::IsInLegion() {
    return LegionId() > 0;
}

void CNewsMgr::RequestNews(bool all) {
    kv::JsonDocument args = kv::JsonDocument::object();
    args.setInt("legion", IsInLegion() ? 1 : 0);
    args.setInt("all", all ? 1 : 0);
    requests_->RequestPost(CGlobalData::GetInst()->getGameServerUrl(), "get", "message",
                           args.toString(), responder_,
                           json_response_selector(CNewsMgr::Responder::onAnswer));
}

void CNewsMgr::ResponseNews(kv::JsonDocument* answer) {
    // A missing "code" reads as -1 and is refused like any other nonzero code.
    if (!answer || answer->getInt("code", -1) != 0) return;
    const int all = answer->getObject("args").getInt("all", 0);
    kv::JsonValue data = answer->getObject("data");
    if (!data.isObject()) return;
    if (!news_) {
        news_ = CNewsData::create();
        news_->retain();
    }
    // Parsing comes first, so readers and the panel already find the new notices in GetNewsData.
    news_->ParseNewsData(data, all);
    // A reader may unregister itself (or another) while it reads.
    const std::vector<NewsMgrNotifyDelegate*> readers = readers_;
    // Membership is tested again before each call: a reader removed during the round is skipped,
    // and one added during it waits for the next answer.
    for (NewsMgrNotifyDelegate* reader : readers)
        if (hasReader(reader)) reader->onNewsUpdated(data);
    if (CNewsPanel* panel = panel_.getPanel()) panel->onNewsArrived();
}

void CNewsMgr::RepeatRequest(float dt) {
    (void)dt;
    RequestNews(false);
}

void CNewsMgr::startPolling(float seconds) {
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    // This has to be asked before schedule, which makes isPolling true. Only a fresh start sends
    // the full request.
    if (!isPolling()) RequestNews(true);
    scheduler.schedule([this](float dt) { RepeatRequest(dt); }, this, kPollKey, seconds);
}

void CNewsMgr::stopPolling() {
    kv::Director::instance().getScheduler().unschedule(kPollKey, this);
}

bool CNewsMgr::isPolling() const {
    return kv::Director::instance().getScheduler().isScheduled(kPollKey, this);
}

void CNewsMgr::registerNewsReader(NewsMgrNotifyDelegate* reader) {
    if (!reader) return;
    if (hasReader(reader)) {
        kv::log("Already registered !!");
        return;
    }
    readers_.push_back(reader);
}

void CNewsMgr::unregisterNewsReader(NewsMgrNotifyDelegate* reader) {
    // Removing a reader that is not registered changes nothing.
    readers_.erase(std::remove(readers_.begin(), readers_.end(), reader), readers_.end());
}

bool CNewsMgr::hasReader(NewsMgrNotifyDelegate* reader) const {
    return std::find(readers_.begin(), readers_.end(), reader) != readers_.end();
}

void CNewsMgr::ShowNewsPanel(int tag) {
    // The script gets the tab counted from 0: tag 100 becomes 0 and 104 becomes 4.
    const std::string code =
        FormatText("require 'ceremony/panel/news'; genNewsPanel(%d)", tag % 100);
    kv::ScriptHost::instance().executeString(code);
}

void CNewsMgr::ShowNativeNewsPanel(int tag) {
    // The tab is set on the panel object, so the panel has to be shown first.
    ShowUiObject(&panel_, 0, 1);
    if (CNewsPanel* panel = panel_.getPanel()) panel->SetNewsTag(tag);
}

void CNewsMgr::HideNewsPanel() {
    HideUiObject(&panel_, 0);
}

void CNewsMgr::resumeNews() {
    kv::ScriptHost::instance().executeString("NewsManager:launchNews()");
}
