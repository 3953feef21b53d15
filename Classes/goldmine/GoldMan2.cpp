/*
 * Keeps the client state of the gold mine and stands between the mine screens and the server. A
 * screen asks for a page or an action; the gates check the player's counters, the truce and the
 * money, then a request goes out, and its answer replaces the page's pits and refreshes the open
 * screens. Page fetches share one in-flight flag, one waiting continuation and one current page,
 * and a fetch that cannot be sent at once is marked for the poll. Gold and cash change here when
 * an answer brings an amount, not when a request is sent.
 */
#include "Classes/goldmine/GoldMan2.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleData.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "Classes/goldmine/GoldMasterBackground.h"
#include "Classes/goldmine/GoldMineViewPanel.h"
#include "Classes/goldmine/GoldmineHelperPanel.h"
#include "Classes/goldmine/GoldmineRules.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/Prompt.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"

namespace {

GoldMan2* g_instance = nullptr;
// Both timers run on the same target, so each needs its own key: stopping the poll must leave the
// watch running, and the other way round.
const char* const kPollKey = "GoldMan2.poll";
const char* const kWatchKey = "GoldMan2.pageWatch";
constexpr int kShowMode = 7;
constexpr int kHideMode = 4;

std::string serverUrl() {
    return CGlobalData::GetInst()->getGameServerUrl();
}

void post(const char* act, const std::string& args, GoldMan2* target, SEL_JsonResponse cb) {
    CMessageMgr::GetInst()->RequestPost(serverUrl(), act, "mine", args, target, cb);
}

std::string intArgs(std::initializer_list<std::pair<const char*, int>> members) {
    kv::JsonDocument args = kv::JsonDocument::object();
    for (const auto& [name, value] : members) args.setInt(name, value);
    return args.toString();
}

void box(const std::string& text) {
    CMessageBox::GetInst()->Open(CMsgBox::kOk, text.c_str());
}

void boxKey(const char* key) {
    box(getLocalStringValue(key));
}

void ask(const std::string& text, std::function<void()> onYes) {
    CMessageBox::GetInst()->Open(CMsgBox::kOkCancel, text.c_str(), std::move(onYes));
}

void whitePrompt(const char* key) {
    CPrompt::GetInst()->AddPromt(getLocalStringValue(key));
    CPrompt::GetInst()->ShowPanel(kv::Color3B(255, 255, 255));
}

int now() {
    return VX_TOOLS::GetCurrentTime();
}

}  // namespace

GoldMan2* GoldMan2::GetInst() {
    if (!g_instance) g_instance = new GoldMan2();
    return g_instance;
}

void GoldMan2::purgeInstance() {
    if (!g_instance) return;
    GoldMan2* mgr = g_instance;
    // The pointer is cleared before the teardown, so nothing that runs during it can get hold of
    // the instance being dropped.
    g_instance = nullptr;
    // OpenSvPanel and ShowGoldMasterPanel make the manager its own continuation target, which is a
    // counted reference to itself. stopFunction drops it; otherwise the release below could not be
    // the last one.
    mgr->stopFunction();
    mgr->release();
}

GoldMan2::GoldMan2() = default;

GoldMan2::~GoldMan2() {
    // The timers hold a bare pointer to this object, so they must go with it.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
}

// --- requests

void GoldMan2::takeGoldMine(int page, int pos, int cash, int occupy) {
    post("occupy", intArgs({{"id", page}, {"pos", pos}, {"cash", cash}, {"occupy", occupy}}), this,
         json_response_selector(GoldMan2::onTakeGoldMineCb));
}

void GoldMan2::randomTakeGoldMine(int quality, int cash) {
    post("occupy_rand", intArgs({{"quality", quality}, {"cash", cash}}), this,
         json_response_selector(GoldMan2::onRandomTakeGoldMineCb));
}

void GoldMan2::retreatGoldMine() {
    post("leave", "{}", this, json_response_selector(GoldMan2::onLeaveCb));
}

// Sends the page now, or marks it for the poll. There is one continuation for the whole manager:
// each call for a valid page replaces the waiting one, and a call with a null target clears it. A
// page number out of range changes nothing.
void GoldMan2::retrieveGoldUserInfo(int page, kv::Ref* target, SEL_GoldMineCallback callback) {
    if (!IsGoldminePage(page)) return;
    continuationTarget_ = target;
    continuation_ = target ? callback : nullptr;
    // A page answered at 100 is refused at 101 and may be sent again at 102; a stamp of 0 means it
    // was never answered and passes at once.
    const bool spaced =
        answeredAt_[page] == 0 || int64_t(now()) - answeredAt_[page] >= kFetchSpacing;
    // Another foreground request out would drop ours: the poll tries again.
    if (!inFlight_ && spaced && CMessageMgr::GetInst()->isReady()) {
        sendPage(page);
        return;
    }
    refreshWanted_[page] = true;
    startPoll();
    // The page was answered a moment ago: what waits for it runs on that answer now. The poll's
    // fetch brings no continuation, so waiting for it would drop this one.
    if (!spaced && !inFlight_ && continuation_) {
        currentPage_ = page;
        // The continuation is taken out of the members before it runs, so a fetch it starts can
        // store its own without having it wiped here; the local reference keeps the target alive
        // during the call.
        kv::RefPtr<kv::Ref> held = std::move(continuationTarget_);
        continuationTarget_.reset();
        const SEL_GoldMineCallback then = std::exchange(continuation_, nullptr);
        (held.get()->*then)();
    }
}

// The flags are set before the post, so that the watch started at the end sees a fetch that is out
// and not yet answered. The page is remembered as the fallback for an answer that names none.
void GoldMan2::sendPage(int page) {
    inFlight_ = true;
    pageAnswered_ = false;
    currentPage_ = page;
    post("get", intArgs({{"id", page}}), this, json_response_selector(GoldMan2::onGoldUserInfoCb));
    watchPageRequest();
}

// The request manager calls nothing when a request fails or times out: its ready flag coming
// back without the page answer is how the mine learns of it, so one lost request does not
// block the fetches for good.
void GoldMan2::watchPageRequest() {
    kv::Director::instance().getScheduler().schedule(
        [this](float) {
            if (!CMessageMgr::GetInst()->isReady()) return;
            kv::Director::instance().getScheduler().unschedule(kWatchKey, this);
            // Nothing is lost when the answer came, or when stopFunction cleared the flag in the
            // meantime.
            if (pageAnswered_ || !inFlight_) return;
            kv::log("Gold mine: page %d got no answer, the poll asks again", currentPage_);
            inFlight_ = false;
            if (IsGoldminePage(currentPage_)) refreshWanted_[currentPage_] = true;
            startPoll();
        },
        this, kWatchKey, 0);
}

void GoldMan2::startPoll() {
    if (polling_) return;
    polling_ = true;
    pollTime_ = 0;
    kv::Director::instance().getScheduler().schedule([this](float dt) { pollTick(dt); }, this,
                                                     kPollKey, kPollInterval);
}

void GoldMan2::stopPoll() {
    polling_ = false;
    pollTime_ = 0;
    kv::Director::instance().getScheduler().unschedule(kPollKey, this);
}

void GoldMan2::pollTick(float dt) {
    pollTime_ += dt;
    if (pollTime_ < kPollInterval) return;
    pollTime_ = 0;
    if (inFlight_ || !CMessageMgr::GetInst()->isReady()) return;  // the next tick tries
    // One page goes out per tick, the lowest number first: with 2 and 7 both wanted, 2 is sent now
    // and 7 waits for a later tick. The wait is strictly longer than the interval, so a page
    // answered at 100 is passed over at 105 and sent at 106.
    for (int page = 1; page <= kGoldminePages; ++page) {
        if (!refreshWanted_[page] || int64_t(now()) - answeredAt_[page] <= kPollInterval) continue;
        refreshWanted_[page] = false;
        continuationTarget_.reset();
        continuation_ = nullptr;
        sendPage(page);
        return;
    }
    bool waiting = false;
    for (int page = 1; page <= kGoldminePages; ++page) waiting = waiting || refreshWanted_[page];
    // A page that is wanted but was answered too recently still counts as waiting and keeps the
    // poll alive.
    if (!waiting) stopPoll();
}

// --- answers

void GoldMan2::onGoldUserInfoCb(kv::JsonDocument* answer) {
    // These two are set ahead of the early return, so an answer without data still frees the way
    // for the next fetch and tells the watch that nothing was lost.
    inFlight_ = false;
    pageAnswered_ = true;
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    if (!self || !answer) return;
    kv::JsonValue data = answer->getObject("data");
    const int gold = data.getInt("gold", 0);
    if (data.getBool("lost", false)) self->ClearGoldmineOccupyInfo();
    kv::JsonValue lefts = data.getObject("lefts");
    if (lefts.isObject()) {
        // The answer counts free pits per page, the screens want them per type. Pages 1 to 4 are a
        // type each and the rest add up to type 5: two free on page 5 and one on page 6 give
        // three.
        int pages[kGoldminePages + 1] = {};
        for (int p = 1; p <= kGoldminePages; ++p)
            pages[p] = lefts.getIntLenient(std::to_string(p), 0);
        for (int t = 1; t <= 4; ++t) freePits_[t] = pages[t];
        freePits_[5] = 0;
        for (int p = 5; p <= kGoldminePages; ++p) freePits_[5] += pages[p];
    }
    // An answer without a page number is taken to be for the page fetched last.
    const int page = data.has("page") ? data.getIntLenient("page", 0) : currentPage_;
    kv::JsonValue mines = data.get("mines");
    if (!mines.isValid()) {
        kv::log("No mines field !!!");
    } else if (data_.replacePage(page, mines)) {
        // The stamp moves only when the pits were really replaced, so an unusable answer does not
        // hold back the next fetch.
        answeredAt_[page] = now();
    }
    if (gold != 0) showGoldReturn(data, gold);

    // Taken out of the members first, as the continuation may start a fetch with a continuation of
    // its own. It runs after the pits are stored, so a screen it opens finds the new data.
    kv::RefPtr<kv::Ref> target = std::move(continuationTarget_);
    continuationTarget_.reset();
    const SEL_GoldMineCallback then = std::exchange(continuation_, nullptr);
    if (target && then) (target.get()->*then)();
    if (then != goldmine_selector(GoldMan2::ShowSvPanel)) {
        if (GoldMineViewPanel* sv = GetSvPanel()) sv->UpdateStatus();
    }
    refreshInsidePage(page);
}

// Tells the player about returned gold and adds it to the local total. An answer with "leave" gets
// the text that carries that value as well as the amount.
void GoldMan2::showGoldReturn(const kv::JsonValue& data, int gold) {
    if (data.has("leave")) {
        box(FormatLocalText("E_STR_GOLDMINE_FAILED", data.getString("leave").c_str(), gold));
    } else {
        box(FormatLocalText("E_STR_GOLDMINE_GET_GOLD_BACK", gold));
    }
    PlayerCore::addGoldDelta(gold);
}

// Applies what the answers to occupy, random occupy and leave have in common: the player's mine
// record, the cash change, the notices and the page's pits. The player's record is updated before
// the panels are refreshed, because they read from it which pit is their own.
void GoldMan2::processTakeCommon(const kv::JsonValue& data) {
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    if (self) self->InitGoldmine(data);
    if (data.has("cash")) PlayerCore::addCashDelta(data.getIntLenient("cash", 0));
    if (data.has("cash_occ") && self) self->setCashOccTime(data.getIntLenient("cash_occ", 0));
    if (data.getIntLenient("already", 0) != 0) boxKey("E_STR_GOLDMINE_HAVE_BEEN_CAPTURED_AHEAD");
    if (data.getIntLenient("already_go", 0) != 0) boxKey("E_STR_GOLDMINE_HAVE_BEEN_LEFT_AHEAD");
    int page = currentPage_;
    if (data.has("page")) {
        page = data.getIntLenient("page", 0);
    } else {
        boxKey("E_STR_OCCUPY_FAILDED_NO_PIT");
    }
    // The pits in this answer count as a page answer, so a fetch of the same page within the next
    // two seconds is held back.
    if (data_.replacePage(page, data.get("mines"))) answeredAt_[page] = now();
    const SGoldmineData mine = PlayerCore::getGoldMineInfo();
    if (mine.occupyingPos > 0)
        kv::log("goldmine: pit taken on page %d (pit %d)", mine.occupyingId, mine.occupyingPos);
    refreshPanels();
}

void GoldMan2::onTakeGoldMineCb(kv::JsonDocument* answer) {
    // A missing code reads as -1 and is therefore a failure, just like any code other than 0.
    if (!answer || answer->getInt("code", -1) != 0) {
        boxKey("E_STR_OCCUPY_ACTION_FAILED");
        return;
    }
    kv::JsonValue data = answer->getObject("data");
    kv::JsonValue battle = data.getObject("battle");
    // The answer carries a battle object when the plunder led to a fight; taking an empty pit
    // skips this block.
    const bool fought = battle.isObject();
    if (fought) {
        const std::string report = battle.toString();
        executeVoidFunc("playerBattleAPI", "sdd", report.c_str(), 4, 999);
        // The result waits behind this flag until popDespoilDetails shows it, either at the end of
        // this method or when the inside view is shown again after the battle.
        reportPending_ = true;
        CBattleData::getInst()->clearAwardView();
        // The amount is signed: a lost plunder brings a negative number, which lowers the player's
        // gold in the next line.
        despoilResult_ = data.getInt("gold", 0);
        PlayerCore::addGoldDelta(despoilResult_);
        kv::log("Gold mine: plunder fought, %d gold", despoilResult_);
    }
    processTakeCommon(data);
    // No battle covers the inside view (the field is not there, or it did not open): the
    // details come now instead of after a battle that never shows.
    GoldMasterBackground* inside = GetMasterPanel();
    CUIManager* ui = CUIManager::existingInstance();
    if (fought && inside && ui && ui->getOrder().getTopMostPanel() == inside) popDespoilDetails();
}

void GoldMan2::onRandomTakeGoldMineCb(kv::JsonDocument* answer) {
    if (!answer || answer->getInt("code", -1) != 0) {
        boxKey("E_STR_OCCUPY_ACTION_FAILED");
        return;
    }
    processTakeCommon(answer->getObject("data"));
}

void GoldMan2::onLeaveCb(kv::JsonDocument* answer) {
    if (!answer || answer->getInt("code", -1) != 0) {
        boxKey("E_STR_LEAVE_ACTION_FAILED");
        return;
    }
    kv::JsonValue data = answer->getObject("data");
    processTakeCommon(data);
    const int gold = data.getInt("gold", 0);
    if (gold != 0) showGoldReturn(data, gold);
    // The refresh inside processTakeCommon ran before the returned gold was added, so the panels
    // are brought up to date once more.
    refreshPanels();
}

void GoldMan2::refreshPanels() {
    if (GoldMineViewPanel* sv = GetSvPanel()) sv->UpdateStatus();
    refreshInsidePage(currentPage_);
}

void GoldMan2::refreshInsidePage(int page) {
    if (GoldMasterBackground* inside = GetMasterPanel()) inside->updateFieldStatus(page);
}

// --- gates

void GoldMan2::gateOccupation(int page, int pos, int occupy) {
    if (getOccFreeLeftTime() > 0) {
        takeGoldMine(page, pos, 0, occupy);
        return;
    }
    const int price = getNextOccupyPrice();
    if (getOccBuyTimeLeft() > 0 && price > 0) {
        if (PlayerCore::getCashValue() >= price) {
            const char* key =
                occupy ? "E_STR_SPEND_CASH_FOR_CAPTURE" : "E_STR_SPEND_CASH_FOR_DESPOIL";
            // The reference keeps the manager alive as long as the box is open, even if
            // purgeInstance runs in between. No cash is taken here: the request says that it is
            // paid, and the answer brings the change.
            kv::RefPtr<GoldMan2> self(this);
            ask(FormatLocalText(key, price),
                [self, page, pos, occupy] { self->takeGoldMine(page, pos, 1, occupy); });
        } else {
            boxKey(occupy ? "E_STR_SPEND_NO_CASH_FOR_CAPTURE" : "E_STR_SPEND_NO_CASH_FOR_DESPOIL");
        }
        return;
    }
    boxKey("E_STR_OCCUPATION_TIMES_RUN_OUT");
}

// The checks run from the player's own state to the pit's. A pit that is not loaded skips the
// truce check and leaves the decision to the server's answer.
void GoldMan2::OccupyPit(int page, int pos) {
    const ST_OccupyInfo* pit = data_.getOccupyInfo(page, pos);
    if (isNowOccupying()) {
        whitePrompt("E_STR_HAS_OCCUPIED_GOLDMINE");
        return;
    }
    if (pit && IsUnderTruce(getGoldMineTypeFromPageID(page), pit->timer, now())) {
        whitePrompt("E_STR_THIS_GOLDMINE_IS_WARFREE");
        return;
    }
    gateOccupation(page, pos, 1);
}

void GoldMan2::PlunderPit(int page, int pos, int shown) {
    const ST_OccupyInfo* pit = data_.getOccupyInfo(page, pos);
    const int type = getGoldMineTypeFromPageID(page);
    if (isNowOccupying()) {
        whitePrompt("E_STR_HAS_OCCUPIED_GOLDMINE");
        return;
    }
    if (pit && IsUnderTruce(type, pit->timer, now())) {
        whitePrompt("E_STR_THIS_GOLDMINE_IS_WARFREE");
        return;
    }
    // The money check comes before the gate, so the player is not asked to spend cash on a plunder
    // whose possible loss the gold does not cover.
    int cost = 0;
    if (!isThereEnoughGoldToDespoil(shown, type, &cost)) {
        box(FormatLocalText("E_STR_YOU_HAVE_NOT_ENOUGH_GOLD_TO_DESPOIL", cost));
        return;
    }
    gateOccupation(page, pos, 0);
}

// The same steps as gateOccupation without a pit: the type goes out as the quality, and the answer
// tells which page was taken. Refusals open a box here, where the pit buttons use the white
// prompt.
void GoldMan2::RandomOccupy(int type) {
    if (isNowOccupying()) {
        boxKey("E_STR_HAS_OCCUPIED_GOLDMINE");
        return;
    }
    if (getOccFreeLeftTime() > 0) {
        randomTakeGoldMine(type, 0);
        return;
    }
    const int price = getNextOccupyPrice();
    if (getOccBuyTimeLeft() <= 0 || price <= 0) {
        boxKey("E_STR_OCCUPATION_TIMES_RUN_OUT");
        return;
    }
    if (PlayerCore::getCashValue() >= price) {
        kv::RefPtr<GoldMan2> self(this);
        ask(FormatLocalText("E_STR_SPEND_CASH_FOR_CAPTURE", price),
            [self, type] { self->randomTakeGoldMine(type, 1); });
    } else {
        boxKey("E_STR_SPEND_NO_CASH_FOR_CAPTURE");
    }
}

void GoldMan2::AskRetreat() {
    kv::RefPtr<GoldMan2> self(this);
    ask(getLocalStringValue("E_STR_CHE_JUN"), [self] { self->retreatGoldMine(); });
}

// --- screens

void GoldMan2::OpenSvPanel() {
    const SGoldmineData mine = PlayerCore::getGoldMineInfo();
    // Starts on the page where the player holds a pit, or on page 1 without one. The screen opens
    // from the continuation, once page data is there.
    const int page =
        IsGoldminePage(mine.occupyingId) && mine.occupyingPos > 0 ? mine.occupyingId : 1;
    retrieveGoldUserInfo(page, this, goldmine_selector(GoldMan2::ShowSvPanel));
}

void GoldMan2::ShowSvPanel() {
    ShowUiObject(&svHolder_, kShowMode, 0);
}

void GoldMan2::CloseSvPanel() {
    HideUiObject(&svHolder_, kHideMode);
}

void GoldMan2::ShowHelpPanel() {
    ShowUiObject(&helpHolder_, kShowMode, 0);
}

void GoldMan2::CloseHelpPanel() {
    HideUiObject(&helpHolder_, kHideMode);
}

void GoldMan2::ShowGoldMasterPanel(int page) {
    // A page below 1 stands for the page used last, or page 1 if there is none; a page above the
    // range is refused after that.
    if (page < 1) page = IsGoldminePage(currentPage_) ? currentPage_ : 1;
    if (!IsGoldminePage(page)) return;
    currentPage_ = page;
    retrieveGoldUserInfo(page, this, goldmine_selector(GoldMan2::showInsideView));
}

void GoldMan2::showInsideView() {
    ShowUiObject(&masterHolder_, kShowMode, 0);
    // The current page is set before this scroll, so the view finds it equal to its own target and
    // starts no second fetch.
    if (GoldMasterBackground* inside = GetMasterPanel()) inside->scrollToPage(currentPage_);
}

void GoldMan2::CloseGoldMasterPanel() {
    HideUiObject(&masterHolder_, kHideMode);
}

GoldMineViewPanel* GoldMan2::GetSvPanel() const {
    return svHolder_.getPanel();
}

GoldMasterBackground* GoldMan2::GetMasterPanel() const {
    return masterHolder_.getPanel();
}

CGoldmineHelperPanel* GoldMan2::GetHelpPanel() const {
    return helpHolder_.getPanel();
}

// --- state

bool GoldMan2::isHarvested() const {
    // Without a pit there is nothing to harvest. With one, -1 means already harvested, 0 and other
    // negative values mean no time is known, and a real time counts as harvested once the full
    // occupation period has passed since then.
    if (!isNowOccupying()) return false;
    if (harvestTime_ == -1) return true;
    if (harvestTime_ <= 0) return false;
    return int64_t(now()) - harvestTime_ >= GetMineOccupySeconds();
}

// Amount x percent / 100 in whole numbers: a float rate can put a product a hair off (the
// percent of the table is exact).
bool GoldMan2::isThereEnoughGoldToDespoil(int amount, int type, int* cost) {
    // Both sides are compared in hundredths, so nothing is rounded before the decision. With 10
    // percent, an amount of 250 gives 2500 and a cost of 25: 25 gold passes, 24 does not. The
    // 64-bit product cannot overflow.
    const int64_t scaled = static_cast<int64_t>(amount) * GetPlunderPercent(type);
    if (cost) *cost = static_cast<int>(std::clamp<int64_t>(scaled / 100, INT32_MIN, INT32_MAX));
    return scaled <= static_cast<int64_t>(PlayerCore::getGoldValue()) * 100;
}

int GoldMan2::calcDespoilByType(int amount, int type) {
    // The division drops the fraction: 199 at 10 percent gives 19.
    const int64_t share = static_cast<int64_t>(amount) * GetPlunderPercent(type) / 100;
    return static_cast<int>(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX));
}

void GoldMan2::popDespoilDetails() {
    if (!reportPending_) return;
    // Cleared before the box opens, so the result is shown once although two places ask for it.
    reportPending_ = false;
    kv::log("goldmine: plunder result shown (%d gold)", despoilResult_);
    if (despoilResult_ > 0) {
        box(FormatLocalText("E_STR_DESPOIL_SUCCESS", despoilResult_));
    } else {
        // A loss of 50 is stored as -50 and shown as 50; the wider type keeps the negation from
        // overflowing at the smallest int. A result of 0 also takes this branch.
        box(FormatLocalText("E_STR_DESPOIL_FAILURE", -static_cast<int64_t>(despoilResult_)));
    }
}

// Brings the manager back to its starting state but leaves the screens as they are. Both timers
// stop first, so neither works on cleared data.
void GoldMan2::stopFunction() {
    stopPoll();
    kv::Director::instance().getScheduler().unschedule(kWatchKey, this);
    data_.clear();
    for (int& n : freePits_) n = 0;
    for (int& t : answeredAt_) t = 0;
    for (bool& w : refreshWanted_) w = false;
    inFlight_ = false;
    pageAnswered_ = false;
    reportPending_ = false;
    despoilResult_ = 0;
    currentPage_ = 0;
    harvestTime_ = 0;
    continuationTarget_.reset();
    continuation_ = nullptr;
}

void quitGoldmine() {
    // GetInst makes a manager if there is none, so this may be called without the mine ever having
    // been opened.
    GoldMan2::GetInst()->stopFunction();
}
