/*
 * Keeps the chat's lines per channel and carries the player's sends and red bag openings to the
 * server and their answers back. Lines from the news feed and from accepted world and legion sends
 * land in pending_, and move to shown_ when the open window asks for them with takePending.
 * Speakers are checked before a send from the window but paid for only when the server accepts.
 * The window may be absent at any time, so the methods that reach it test for it first, and
 * waiting lines simply stay pending.
 */
#include "Classes/chat/ChatMgr.h"

#include <algorithm>
#include <cstdio>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/chat/ChatMainPanel.h"
#include "Classes/chat/WordFilter.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/player/Awards.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/PanelFunctions.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

CChatMgr* g_instance = nullptr;
// Handed out by reference for channels out of range, so it has to outlive the call.
const std::vector<ST_ChatData> kNoLines;

std::string serverUrl() {
    return CGlobalData::GetInst()->getGameServerUrl();
}

}  // namespace

CChatMgr* CChatMgr::getInst() {
    if (!g_instance) g_instance = new CChatMgr();
    return g_instance;
}

void CChatMgr::purgeInstance() {
    if (!g_instance) return;
    // The global is cleared before the release, so nothing run by the destructor can reach the
    // dying manager through getInst; a later getInst makes a new, empty one.
    CChatMgr* mgr = g_instance;
    g_instance = nullptr;
    mgr->release();
}

CChatMgr::~CChatMgr() {
    // Takes this reader off the news manager's list, which would otherwise keep a pointer to it.
    // existingInstance is used so that teardown does not create a news manager just for this.
    if (CNewsMgr* news = CNewsMgr::existingInstance()) news->unregisterNewsReader(this);
}

void CChatMgr::resetPanels() {
    // wanted_ is left as it was, so a later ShowChatPanel(false) still brings the window back if
    // it had been asked for.
    view_ = nullptr;
    HideChatPanel();
}

// --- the feed

void CChatMgr::onNewsUpdated(const kv::JsonValue& feed) {
    // One time is read for the whole batch, so the lines of one feed share it.
    std::vector<SChatFeedLine> lines = ParseChatFeed(feed, VX_TOOLS::GetCurrentTime());
    for (SChatFeedLine& line : lines) insertNewChatData(line.channel, line.line);
    if (!lines.empty()) kv::log("chat: %zu lines from the feed", lines.size());
    // Only the active channel's lines reach the window here; those of the other channels wait
    // until their channel is chosen.
    UpdataChatPanel();
}

void CChatMgr::insertNewChatData(int channel, const ST_ChatData& line) {
    // The check must come before the cast: -1 turned into a size_t would be a huge index.
    if (!validChannel(channel)) return;
    pending_[static_cast<size_t>(channel)].push_back(line);
}

const std::vector<ST_ChatData>& CChatMgr::shownLines(int channel) const {
    return validChannel(channel) ? shown_[static_cast<size_t>(channel)] : kNoLines;
}

const std::vector<ST_ChatData>& CChatMgr::pendingLines(int channel) const {
    return validChannel(channel) ? pending_[static_cast<size_t>(channel)] : kNoLines;
}

const std::vector<ST_ChatData>& CChatMgr::reloadShown(int channel) {
    if (!validChannel(channel)) return kNoLines;
    std::vector<ST_ChatData>& shown = shown_[static_cast<size_t>(channel)];
    // Cuts the stored history itself, not a copy: with 35 lines the 5 oldest are erased. The
    // result refers to the live vector that takePending appends to, so a caller must finish its
    // loop before calling that.
    if (shown.size() > kMaxShown)
        shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(kMaxShown));
    return shown;
}

std::vector<ST_ChatData> CChatMgr::takePending(int channel) {
    std::vector<ST_ChatData> added;
    if (!validChannel(channel)) return added;
    std::vector<ST_ChatData>& shown = shown_[static_cast<size_t>(channel)];
    std::vector<ST_ChatData> pending;
    // The swap empties the channel's queue in one step, so each waiting line is handed out once.
    pending.swap(pending_[static_cast<size_t>(channel)]);
    for (ST_ChatData& line : pending) {
        if (line.kind == E_CHAT_LINE_RED_BAG) {
            const int id = line.id;
            // The search covers shown as it grows in this loop, so a repeat inside one batch is
            // caught too: two pending bags with id 7 give one line. Ordinary lines are not
            // compared, and equal ones are all kept.
            const bool known = std::any_of(shown.begin(), shown.end(), [id](const ST_ChatData& s) {
                return s.kind == E_CHAT_LINE_RED_BAG && s.id == id;
            });
            if (known) continue;
        }
        shown.push_back(line);
        // The move must come after the copy into shown, since it may leave the line empty.
        added.push_back(std::move(line));
    }
    return added;
}

// --- sending

void CChatMgr::sendLine(const char* act, const std::string& name, const std::string& text,
                        bool withKey, SEL_JsonResponse callback) {
    if (text.empty()) return;
    // The filter works in place, so it gets a copy. Only the content is masked here; the name goes
    // out as given.
    std::string content = text;
    WordFilter::GetInstance()->CheckAndModifystring(content, kMask);
    kv::JsonDocument args = kv::JsonDocument::object();
    args.setString("name", name);
    args.setString("content", content);
    // Only world chat asks for the key; the legion and loudspeaker sends leave it out.
    if (withKey) args.setString("key", CGlobalData::GetInst()->getAuthKey());
    CMessageMgr::GetInst()->RequestPost(serverUrl(), act, "message", args.toString(), this,
                                        callback);
}

void CChatMgr::sendWorldChat(const std::string& name, const std::string& text) {
    sendLine("im", name, text, true, json_response_selector(CChatMgr::onWorldChatResponse));
}

void CChatMgr::sendLegion(const std::string& name, const std::string& text) {
    sendLine("legiontalk", name, text, false, json_response_selector(CChatMgr::onLegionResponse));
}

void CChatMgr::sendLoudSpeaker(const std::string& name, const std::string& text) {
    sendLine("headline", name, text, false,
             json_response_selector(CChatMgr::onLoudSpeakerResponse));
}

// Tests the speakers on the player's side before asking the server, and takes none away: that
// happens in the answer handlers. A legion line costs no speaker, so it has no such test. The
// system channel ends in the default case and only logs.
void CChatMgr::sendFromWindow(const std::string& text) {
    if (text.empty()) {
        CMessageBox::GetInst()->Open(0, getLocalStringValue("E_STR_CHATINPUTISEMPTY"));
        return;
    }
    const std::string name = PlayerCore::getPlayerName();
    switch (active_) {
        case E_CHAT_CHANNEL_WORLD:
            if (PlayerCore::getMaterialCount(kSmallSpeaker) <= 0) {
                // The yes answer leads nowhere here: buying is the scripts' affair.
                CMessageBox::GetInst()->Open(2, getLocalStringValue("E_STR_CHAT_NOT_ENOUGH_XIAO"),
                                             std::function<void()>());
                return;
            }
            sendWorldChat(name, text);
            return;
        case E_CHAT_CHANNEL_LOUDSPEAKER:
            if (PlayerCore::getMaterialCount(kLoudSpeaker) <= 0) {
                CMessageBox::GetInst()->Open(2, getLocalStringValue("E_STR_CHAT_NOT_ENOUGH_DA"),
                                             std::function<void()>());
                return;
            }
            sendLoudSpeaker(name, text);
            return;
        case E_CHAT_CHANNEL_LEGION:
            sendLegion(name, text);
            return;
        default:
            kv::log("=== Invalid chat channel: %d ===", active_);
            return;
    }
}

void CChatMgr::openChatRedBag(int id) {
    // The longest result is for -2147483648: 6 characters before the number, 11 for it and the
    // closing brace make 18, and 19 with the final zero, which fits in 32.
    char args[32];
    std::snprintf(args, sizeof args, "{\"id\":%d}", id);
    CMessageMgr::GetInst()->RequestPost(serverUrl(), "open_chat_bag", "redbag", args, this,
                                        json_response_selector(CChatMgr::onChatRedBagResponse));
}

// --- answers

void CChatMgr::storeAnswerLine(kv::JsonDocument* answer, int channel, int speaker) {
    if (!answer) return;
    SChatSendAnswer sent = ParseChatSendAnswer(*answer);
    if (!sent.accepted) return;
    // A refused send has already returned above, so it costs nothing. A speaker of 0 stands for a
    // channel that is free to use.
    if (speaker > 0) PlayerCore::addMaterialDelta(speaker, -1);
    // The kind and id keep their defaults, an ordinary line with id 0. Name and text come from the
    // answer, not from what was typed.
    ST_ChatData line;
    line.uid = PlayerCore::getPlayerUID();
    line.time = sent.serverTime;
    line.name = sent.name;
    line.content = sent.content;
    insertNewChatData(channel, line);
    kv::log("chat: line sent to channel %d", channel);
    if (CChatMainPanel* panel = GetChatPanel()) {
        panel->clearInput();
        // The line must be in pending_ by now, for this call is what brings it into the list. If
        // the player has changed channel meanwhile, it stays pending in its own channel.
        panel->refreshLines();
        panel->refreshSpeakers();
    }
}

void CChatMgr::onWorldChatResponse(kv::JsonDocument* answer) {
    storeAnswerLine(answer, E_CHAT_CHANNEL_WORLD, kSmallSpeaker);
}

void CChatMgr::onLegionResponse(kv::JsonDocument* answer) {
    storeAnswerLine(answer, E_CHAT_CHANNEL_LEGION, 0);
}

// Unlike the other two sends, this stores no line: the text goes straight to the registered view,
// if there is one, and the channel gets its lines from the feed's headlines. That is why the list
// is not refreshed here.
void CChatMgr::onLoudSpeakerResponse(kv::JsonDocument* answer) {
    if (!answer) return;
    SChatSendAnswer sent = ParseChatSendAnswer(*answer);
    if (!sent.accepted) return;
    PlayerCore::addMaterialDelta(kLoudSpeaker, -1);
    if (view_) view_->updateLoudSpeaker(sent.name, sent.content);
    if (CChatMainPanel* panel = GetChatPanel()) {
        panel->refreshSpeakers();
        panel->clearInput();
    }
}

void CChatMgr::onChatRedBagResponse(kv::JsonDocument* answer) {
    if (!answer) return;
    SRedBagAnswer bag = ParseRedBagAnswer(*answer);
    if (!bag.accepted) return;
    VX_TOOLS::ParseAwardData(answer->getObject("data").getArray("awards"));
    // A bag that held nothing shows no award panel (there is no last award to show).
    if (!bag.awards.empty()) {
        // The module has to be loaded before the call below can find its function. Lua's require
        // runs a module once, so repeating it for each bag does not load it again.
        kv::ScriptHost::instance().executeString(
            "require 'ceremony/panel/legion/red_bag_award_panel'");
        // Only the last award text is passed on: of two awards, the second.
        executeVoidFunc("redbagAwardPanel", "s", bag.awards.back().c_str());
    }
    // The bag is gone from the legion channel, waiting or shown.
    for (std::vector<ST_ChatData>* list :
         {&shown_[E_CHAT_CHANNEL_LEGION], &pending_[E_CHAT_CHANNEL_LEGION]}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const ST_ChatData& l) {
                                       // The kind is tested as well as the id because ordinary
                                       // lines carry id 0 and would match an answer whose id is 0.
                                       return l.kind == E_CHAT_LINE_RED_BAG && l.id == bag.id;
                                   }),
                    list->end());
    }
    kv::log("chat: red bag %d opened, %zu awards", bag.id, bag.awards.size());
    if (CChatMainPanel* panel = GetChatPanel()) {
        panel->refreshSpeakers();
        // refreshLines only adds cells, so the opened bag's cell goes away only with a full
        // reload. On another channel the list does not hold it, and choosing the legion channel
        // later rebuilds the list anyway.
        if (active_ == E_CHAT_CHANNEL_LEGION) panel->reloadLines();
    }
}

// --- the window

void CChatMgr::ShowChatPanel(bool force) {
    // Calls without force do nothing until a forced one has set wanted_, and hiding the window
    // does not clear it.
    if (!force && !wanted_) return;
    wanted_ = true;
    // Already up: the city comes back on top often, the window stays as it is.
    CChatMainPanel* panel = sceneObj_.getPanel();
    kv::ui::Widget* root = panel ? panel->GetRawPanel() : nullptr;
    // A root with a parent is already in the tree; showing it again is skipped.
    if (root && root->getParent()) return;
    ShowUiObject(&sceneObj_, 0, 0);
}

void CChatMgr::HideChatPanel() {
    if (sceneObj_.getPanel()) HideUiObject(&sceneObj_, 0);
}

bool CChatMgr::isOpen() const {
    CChatMainPanel* panel = GetChatPanel();
    return panel && panel->isOpen();
}

void CChatMgr::slowClosePanel() {
    // toggle works both ways, so without the test this would slide a closed window in.
    if (CChatMainPanel* panel = GetChatPanel(); panel && panel->isOpen()) panel->toggle();
}

void CChatMgr::CloseBtnVisible(bool visible) {
    if (CChatMainPanel* panel = GetChatPanel()) panel->setCloseButtonVisible(visible);
}

void CChatMgr::SetInputEnabled(bool enabled) {
    if (CChatMainPanel* panel = GetChatPanel()) panel->setInputEnabled(enabled);
}

void CChatMgr::UpdataChatPanel() {
    // With no panel, or one slid out, nothing is taken and the lines stay pending until a later
    // refresh.
    if (CChatMainPanel* panel = GetChatPanel()) panel->refreshLines();
}

void CChatMgr::UpdataLegion() {
    UpdataChatPanel();
}

void CChatMgr::fireChatUpdateEvent() {
    UpdataChatPanel();
}
