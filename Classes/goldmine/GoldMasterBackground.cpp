/*
 * Builds the inside view of the gold mine: a page view with one field per page, a slot per pit in
 * each field, and a slate that slides up with the details of the chosen pit. A touch travels from
 * the slot through its field to the view, which fills the slate and picks the action for its
 * button. Data comes the other way: GoldMan2 stores an answer and calls updateFieldStatus, which
 * refreshes the slots and, if a pit of that page is chosen, the slate. Slots and view run their
 * own one-second timers for what changes between answers. Slot indexes count from 0, pits and
 * pages from 1.
 */
#include "Classes/goldmine/GoldMasterBackground.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/battle/SkillEffect.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/MonsterInfo.h"
#include "Classes/data/TextFormat.h"
#include "Classes/goldmine/CDTimeUtil.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/util/SoundMgr.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/PageView.h"

namespace {

using kv::ui::Widget;

const kv::Color3B kOrange(225, 165, 0);
const kv::Color3B kCountdownColour(230, 45, 40);
const kv::Color3B kLit(255, 255, 170);
const kv::Color3B kUnlit(255, 255, 255);
const char* const kSlotTick = "GoldMineSlot.tick";
const char* const kAmountTick = "GoldMasterBackground.amount";
constexpr int kActionSound = 137;
constexpr int kNavigationSound = 100;
constexpr int kCloseSound = 110;
constexpr float kSlateSeconds = 0.3f;
constexpr int kLightTag = 100;

// Does nothing when the widget is missing or is no label, so callers can pass the result of a
// search by name unchecked. The colour is set on every call, which makes orange replace the colour
// of the layout unless another is given.
void setText(Widget* w, const std::string& text, const kv::Color3B& colour = kOrange) {
    auto* label = dynamic_cast<kv::ui::Label*>(w);
    if (!label) return;
    label->setText(text);
    label->setColor(colour);
}

void setImage(Widget* w, const std::string& path) {
    if (auto* image = dynamic_cast<kv::ui::ImageView*>(w)) image->loadTexture(path);
}

void showWidget(Widget* w, bool visible) {
    if (w) w->setVisible(visible);
}

void onRelease(Widget* w, std::function<void()> fn) {
    if (!w) return;
    w->setTouchEnabled(true);
    w->addTouchEventListener(kv::ui::TouchEventType::Ended,
                             [fn = std::move(fn)](Widget*) { fn(); });
}

// Position 0 in the player's record means that no pit is held; the page has to match too, as pit
// numbers repeat on each page.
bool isOwnPit(int page, int pos) {
    const SGoldmineData mine = PlayerCore::getGoldMineInfo();
    return mine.occupyingPos > 0 && mine.occupyingId == page && mine.occupyingPos == pos;
}

kv::Size winSize() {
    return kv::Director::instance().getWinSize();
}

}  // namespace

// --- slot

GoldMineSlot* GoldMineSlot::create() {
    auto* slot = new GoldMineSlot();
    slot->autorelease();
    return slot;
}

// Loads one slot from its layout and gives it the picture of its type; a type outside 2 to
// kGoldmineTypes gets the first picture. Returns null if the layout cannot be read.
GoldMineSlot* GoldMineSlot::createInst(int type, int index, int page) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kLayout);
    auto* slot = node ? node->genWidgetMeta<GoldMineSlot>() : nullptr;
    if (!slot) {
        kv::log("GoldMineSlot: %s cannot be read", kLayout);
        return nullptr;
    }
    slot->type_ = type;
    slot->index_ = index;
    slot->page_ = page;
    slot->truce_ = GetTruceSeconds(type);
    char path[128];
    std::snprintf(path, sizeof path, "uires/ui_3rd/common/function/goldmine/goldmine%d.png",
                  type >= 2 && type <= kGoldmineTypes ? type : 1);
    setImage(slot->findChildByName("mine_ico"), path);
    // The marks start hidden, so a slot whose page has no data yet shows a bare mine until
    // updateSlotStatus runs.
    for (const char* mark :
         {"quan_ico", "retreat_btn", "mianzhan_ico", "time_bg_ico", "zhan_ico", "full_ico"}) {
        showWidget(slot->findChildByName(mark), false);
    }
    slot->wire();
    return slot;
}

GoldMineSlot::~GoldMineSlot() {
    // The tick holds a bare pointer to the slot and must not outlive it.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
}

// The slot, its picture and its button share one handler, so a touch on any of them lights the
// mine and reports the same index. Only a completed touch counts as a click; a cancelled one just
// puts the light out.
void GoldMineSlot::wire() {
    auto listen = [this](Widget* w) {
        if (!w) return;
        w->setTouchEnabled(true);
        w->addTouchEventListener([this](Widget*, kv::ui::TouchEventType type) {
            using T = kv::ui::TouchEventType;
            if (type == T::Began) setLit(true);
            if (type == T::Canceled || type == T::Ended) setLit(false);
            if (type == T::Ended && onClick_) onClick_(index_);
        });
    };
    listen(this);
    listen(findChildByName("mine_ico"));
    listen(findChildByName("occupy_btn"));
}

void GoldMineSlot::setLit(bool lit) {
    if (Widget* image = findChildByName("mine_ico")) image->setColor(lit ? kLit : kUnlit);
}

void GoldMineSlot::setSelected(bool selected) {
    selected_ = selected;
    showWidget(findChildByName("quan_ico"), selected);
}

// Shows the state of one pit. It runs for each page answer, also when nothing has changed, so it
// has to work on a slot that already shows an occupied pit: the countdown is rebuilt and the tick
// is kept.
void GoldMineSlot::updateSlotStatus(const ST_OccupyInfo& pit) {
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    occupied_ = !pit.isEmpty();
    if (!occupied_) {
        showWidget(findChildByName("retreat_btn"), false);
        showWidget(findChildByName("occupy_btn"), true);
        for (const char* mark : {"mianzhan_ico", "zhan_ico", "full_ico"})
            showWidget(findChildByName(mark), false);
        noWar_ = false;
        fullShown_ = false;
        // An empty pit needs neither the countdown nor the tick; both come back with the next
        // occupied state.
        dropCountdown();
        scheduler.unschedule(kSlotTick, this);
        showWidget(findChildByName("time_bg_ico"), false);
        return;
    }
    output_ = CalcPitOutput(type_, pit.ownerLevel);
    timer_ = pit.timer;
    pitOutput_ = pit.output;
    // The slot's index counts from 0 and the pit number in the player's record from 1.
    const bool own = isOwnPit(page_, index_ + 1);
    showWidget(findChildByName("zhan_ico"), own);
    showWidget(findChildByName("retreat_btn"), own);
    showWidget(findChildByName("occupy_btn"), false);
    showWidget(findChildByName("time_bg_ico"), true);
    // The truce is assumed to hold here, and the tick() call below takes the mark away in the same
    // pass if its time is over.
    noWar_ = true;
    showWidget(findChildByName("mianzhan_ico"), true);
    dropCountdown();
    // A pit whose time has already run out gives a negative number and starts at zero, which leads
    // to a new fetch a second later.
    const int left = PitRemainingSeconds(timer_, VX_TOOLS::GetCurrentTime());
    const int page = page_;
    // The callback captures the page number and not the slot, so it does not depend on the slot
    // still being there when the countdown ends.
    countdown_ = CCDTimeUtil::CreateMe(left > 0 ? left : 0, findChildByName("time_bg_ico"), [page] {
        GoldMan2::GetInst()->retrieveGoldUserInfo(page, nullptr, nullptr);
    });
    if (countdown_) {
        countdown_->setFontSize(23);
        countdown_->setColor(kCountdownColour);
        countdown_->setUtilPos(kv::Vec2(0, 0));  // an image's children count from its centre
    }
    // Run once by hand, so the truce and full marks are right at once and not only after the first
    // second.
    tick();
    // Repeated answers must not add or restart the timer, hence the check.
    if (!scheduler.isScheduled(kSlotTick, this))
        scheduler.schedule([this](float) { tick(); }, this, kSlotTick, 1.0f);
}

void GoldMineSlot::tick() {
    if (!occupied_) return;
    const int now = VX_TOOLS::GetCurrentTime();
    // The truce ends at the exact second: with 600 seconds from a timer of 1000 the mark is still
    // there at 1599 and goes at 1600. The flag keeps the widget from being touched again on later
    // ticks.
    if (noWar_ && int64_t(now) - timer_ >= truce_) {
        noWar_ = false;
        showWidget(findChildByName("mianzhan_ico"), false);
    }
    // The amount before the cap: the full mark comes once the pit can hold no more.
    SPitOutput uncapped = output_;
    uncapped.cap = INT32_MAX;
    // With a cap of 500, an uncapped 499 leaves the mark hidden and 500 shows it. Once shown, the
    // amount is no longer worked out.
    if (!fullShown_ && uncapped.holding(timer_, pitOutput_, now) >= output_.cap) {
        fullShown_ = true;
        showWidget(findChildByName("full_ico"), true);
    }
}

void GoldMineSlot::dropCountdown() {
    if (!countdown_) return;
    // The countdown's label hangs on the parent beside it, so destroy() is needed to take both
    // away. The cleared pointer makes a second call do nothing.
    countdown_->destroy();
    countdown_ = nullptr;
}

void GoldMineSlot::onExit() {
    // A slot outside the scene does not tick; the next updateSlotStatus with an occupied pit
    // schedules it again.
    kv::Director::instance().getScheduler().unschedule(kSlotTick, this);
    kv::ui::Panel::onExit();
}

// --- field

GoldMineField* GoldMineField::create() {
    auto* field = new GoldMineField();
    field->autorelease();
    return field;
}

// Names the band of ten levels around the given level: 47 is cut to 40 and gives Lv40-Lv49, 69
// gives Lv60-Lv69, and from 70 on there is one open band.
std::string GoldMineField::LevelBandText(int mineLevel) {
    if (mineLevel > 69) return "Lv70+";
    const int low = mineLevel / 10 * 10;
    char text[32];
    std::snprintf(text, sizeof text, "Lv%d-Lv%d", low, low + 9);
    return text;
}

// Loads one page of pits and lays it out for the window. Returns null if the layout cannot be
// read; Init then leaves that page empty.
GoldMineField* GoldMineField::createInst(int page) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kLayout);
    auto* field = node ? node->genWidgetMeta<GoldMineField>() : nullptr;
    if (!field) {
        kv::log("GoldMineField: %s cannot be read", kLayout);
        return nullptr;
    }
    field->layout(page);
    return field;
}

// Fits the field to the window, creates its slots and fills in the texts. The slots are made
// before updateFieldStatus at the end, which has to find them.
void GoldMineField::layout(int page) {
    page_ = page;
    type_ = getGoldMineTypeFromPageID(page);
    const kv::Size win = winSize();
    setClippingEnabled(true);
    setSize(kv::Size(win.width + 2, win.height));
    if (Widget* bg = findChildByName("goldmine_bg_img")) {
        bg->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
        bg->setPosition(kv::Vec2(win.width / 2, win.height / 2));
    }
    // The corner panels hang 4 points inside the top corners.
    if (Widget* left = findChildByName("lefttop_panel")) {
        const kv::Size& s = left->getSize();
        // Positions count from the bottom left, so the panel's own height comes off as well: a 100
        // high panel in a 640 high window sits at 536.
        left->setPosition(kv::Vec2(4, win.height - s.height - 4));
    }
    if (Widget* right = findChildByName("rigthtop_panel")) {
        const kv::Size& s = right->getSize();
        right->setPosition(kv::Vec2(win.width - s.width - 4, win.height - s.height - 4));
    }
    for (int i = 0; i < kGoldminePits; ++i) {
        GoldMineSlot* slot = GoldMineSlot::createInst(type_, i, page);
        // If one slot cannot be read, the others cannot either, as they share the layout. The rest
        // of slots_ stays null, so each use of the array checks for it.
        if (!slot) break;
        slots_[i] = slot;
        // The table counts pits from 1. Without an entry the slot stays where the layout put it.
        if (const SGoldminePos* pos = CGameDataMgr::GetInst()->GetGoldminePosData(i + 1))
            slot->setPosition(kv::Vec2(static_cast<float>(pos->x), static_cast<float>(pos->y)));
        slot->setClickTarget([this](int index) { onSlotClicked(index); });
        // Pits do not overlap; the first on top, as the first met by a search by name.
        addChild(slot, 10 + kGoldminePits - i);
    }
    setText(findChildByName("number_tx"), std::to_string(getOccFreeLeftTime()));
    setText(findChildByName("lv_tx"), LevelBandText(getPossibleGoldMineLevel()));
    char key[48];
    std::snprintf(key, sizeof key, "E_STR_GOLDMINE_DISTRICT_%d", page);
    setText(findChildByName("district_label"), getLocalStringValue(key));
    // Shows what the manager already holds for this page; the rest follows with the page's answer.
    updateFieldStatus();
}

// Passes the click on to the view, which fills the slate, then moves the selection ring: the
// clicked slot gets it and the others lose it.
void GoldMineField::onSlotClicked(int index) {
    kv::log("You choose slot's index %d", index);
    CSoundMgr::GetInst()->PlayGameSound(kActionSound);
    if (onClick_) onClick_(index);
    for (int i = 0; i < kGoldminePits; ++i)
        if (slots_[i]) slots_[i]->setSelected(i == index);
}

void GoldMineField::updateFieldStatus() {
    const CGoldmineData& data = GoldMan2::GetInst()->getData();
    for (int i = 0; i < kGoldminePits; ++i) {
        const ST_OccupyInfo* pit = data.getOccupyInfo(page_, i + 1);
        // The pit is null while the page has no data; the slot then keeps what it shows.
        if (slots_[i] && pit) slots_[i]->updateSlotStatus(*pit);
    }
    setText(findChildByName("number_tx"), std::to_string(getOccFreeLeftTime()));
}

bool GoldMineField::isSlotNoWar(int index) const {
    GoldMineSlot* slot = getSlot(index);
    return slot && slot->isNoWar();
}

void GoldMineField::deselectAll() {
    for (GoldMineSlot* slot : slots_)
        if (slot) slot->setSelected(false);
}

GoldMineSlot* GoldMineField::getSlot(int index) const {
    // An index out of range gives null, the same as a slot that was not created, so callers have
    // one case to check.
    return index >= 0 && index < kGoldminePits ? slots_[index] : nullptr;
}

// --- inside view

GoldMasterBackground::~GoldMasterBackground() {
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
}

// Sets up the view once its layout is there: the light on the portrait, the buttons, the page view
// with its fields, and the slate parked below the screen. The handlers capture the view itself and
// rely on it living as long as its widgets.
void GoldMasterBackground::Init() {
    Widget* root = GetRawPanel();
    if (!root) return;
    const kv::Size win = winSize();
    if (Widget* frame = GetChilderByName("role_photo_ico")) {
        CUIEffect* light = CUIEffect::create();
        light->Show("yellow_light", 0);
        light->setScale(0.8f);
        const kv::Size& s = frame->getSize();
        light->setPosition(kv::Vec2(s.width / 2, s.height / 2));
        // The tag lets showPit find the light again and switch it off when the first pit is shown.
        light->setTag(kLightTag);
        frame->addChild(light, 100);
    }
    Widget* back = GetChilderByName("go_back_btn");
    onRelease(back, [] {
        CSoundMgr::GetInst()->PlayGameSound(kCloseSound);
        GoldMan2::GetInst()->CloseGoldMasterPanel();
    });
    onRelease(GetChilderByName("rob_btn"), [this] {
        CSoundMgr::GetInst()->PlayGameSound(kActionSound);
        runAction();
    });

    pages_ = kv::ui::PageView::create();
    pages_->setSize(win);
    // The negative order puts the pages behind the layout's own widgets, so the slate, the arrows
    // and the back button stay visible and touchable.
    root->addChild(pages_, -1);
    for (int k = 0; k < kGoldminePages; ++k) {
        kv::ui::Panel* container = kv::ui::Panel::create();
        container->setActionTag(k);
        container->setSize(win);
        // The container is added before the field is created. A field that fails leaves an empty
        // page, and the indexes of the pages after it still match their numbers.
        pages_->addPage(container);
        container->setLocalZOrder(kGoldminePages - k);  // side by side: the first page on top
        // Releasing a page hides the slate (pit touches stop at the pit).
        container->setTouchEnabled(true);
        container->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                         [this](Widget*) { hideSlate(); });
        GoldMineField* field = GoldMineField::createInst(k + 1);
        if (!field) continue;
        // Fields are stored by page number, so entry 0 stays unused.
        fields_[k + 1] = field;
        field->setClickTarget([this](int index) { onSelectSlot(index); });
        container->addChild(field);
    }
    pages_->addEventListener([this](kv::ui::PageView* view, kv::ui::PageViewEvent) {
        // Swiping arrives here, while the arrows go through scrollToPage, which calls onPageTurned
        // itself. A second call for the same page leaves the slate and the selection alone.
        onPageTurned(view->getCurPageIndex());
    });

    if (Widget* left = GetChilderByName("leftArrow_btn")) {
        left->setPosition(kv::Vec2(0, win.height / 2));
        left->setTag(1);
        onRelease(left, [this] {
            CSoundMgr::GetInst()->PlayGameSound(kNavigationSound);
            if (page_ > 1) scrollToPage(page_ - 1);
        });
    }
    if (Widget* right = GetChilderByName("rightArrow_btn")) {
        right->setPosition(kv::Vec2(win.width, win.height / 2));
        right->setTag(2);
        onRelease(right, [this] {
            CSoundMgr::GetInst()->PlayGameSound(kNavigationSound);
            if (page_ < kGoldminePages) scrollToPage(page_ + 1);
        });
    }
    if (back) {
        const kv::Vec2 p = back->getPosition();
        // Keeps the button 10 points inside the right edge, counted from its middle: 60 wide in a
        // 960 wide window, it sits at 920.
        back->setPosition(kv::Vec2(win.width - back->getSize().width / 2 - 10, p.y + 10));
    }
    slate_ = GetChilderByName("goldmine_di_img");
    if (slate_) {
        // The height given by the layout is saved before the slate is moved away; showSlate slides
        // back to it. Parked, the slate lies its own height below the bottom edge.
        slateShown_ = kv::Vec2(win.width / 2, slate_->getPosition().y);
        slate_->setPosition(kv::Vec2(win.width / 2, -slate_->getSize().height));
    }
}

// Shows a plunder result that was waiting for the battle to end, and takes up the amount ticks
// that OnHide stopped if a pit is chosen.
void GoldMasterBackground::OnShow() {
    kv::log("goldmine: inside view shown (page %d)", page_);
    GoldMan2::GetInst()->popDespoilDetails();
    if (selected_ > 0) startAmount();
}

void GoldMasterBackground::OnHide() {
    stopAmount();
}

GoldMineField* GoldMasterBackground::getField(int page) const {
    return IsGoldminePage(page) ? fields_[page] : nullptr;
}

void GoldMasterBackground::scrollToPage(int page) {
    if (!IsGoldminePage(page) || !pages_) return;
    pages_->scrollToPage(page - 1);
    // Called directly, so page_ is right as soon as this method returns and does not wait for an
    // event of the page view.
    onPageTurned(page - 1);
}

// Follows the page view to a new page. The fetch depends on the manager's current page and not on
// page_, so opening the view on a page just fetched does not ask for it again.
void GoldMasterBackground::onPageTurned(int index) {
    const int page = index + 1;
    if (!IsGoldminePage(page)) return;
    const bool changed = page != page_;
    if (changed) page_ = page;
    GoldMan2* mgr = GoldMan2::GetInst();
    if (mgr->getCurrentPage() != page) mgr->retrieveGoldUserInfo(page, nullptr, nullptr);
    // Below this, the slate and the rings still belong to the page that was left. Without the
    // return, a repeated call for the same page would close a slate the player has just opened.
    if (!changed) return;
    hideSlate();
    for (GoldMineField* field : fields_)
        if (field) field->deselectAll();
}

void GoldMasterBackground::showSlate() {
    if (!slate_) return;
    // A slide still under way is stopped first; otherwise it and the new one would both move the
    // slate. The new one starts from wherever the slate is now.
    slate_->stopAllActions();
    slate_->runAction(kv::MoveTo::create(kSlateSeconds, slateShown_));
}

void GoldMasterBackground::hideSlate() {
    if (!slate_) return;
    slate_->stopAllActions();
    slate_->runAction(
        kv::MoveTo::create(kSlateSeconds, kv::Vec2(slateShown_.x, -slate_->getSize().height)));
}

void GoldMasterBackground::onSelectSlot(int index) {
    if (index < 0 || index >= kGoldminePits) {
        kv::log("Error slot index");
        return;
    }
    showPit(index + 1, true);
}

// Fills the slate for a pit of the current page. A touch passes slide as true; a refresh passes
// false, so new data changes the contents without bringing up a slate that is hidden.
void GoldMasterBackground::showPit(int pos, bool slide) {
    selected_ = pos;
    const int type = getGoldMineTypeFromPageID(page_);
    char path[96];
    std::snprintf(path, sizeof path, "uires/ui_3rd/common/font/goldmine%d_name.png",
                  type >= 1 && type <= 4 ? type : 5);
    setImage(GetChilderByName("goldmine_name_ico"), path);
    const ST_OccupyInfo* pit = GoldMan2::GetInst()->getData().getOccupyInfo(page_, pos);
    if (pit) {
        if (Widget* frame = GetChilderByName("role_photo_ico"))
            if (kv::Node* light = frame->getChildByTag(kLightTag)) light->setVisible(false);
        Widget* caption = GetChilderByName("addup_label");
        Widget* amount = GetChilderByName("addup_gold_tx");
        Widget* holder = GetChilderByName("time_label");
        // The tick and the countdown belong to the pit shown before. They stop here because the
        // branch for an empty pit starts neither, and an old tick would go on writing its amount.
        stopAmount();
        dropCountdown();
        plunder_ = false;
        if (pit->isEmpty()) {
            setText(caption, getLocalStringValue("E_STR_GOLDMINE_LEIJI_GOLD_NAME"));
            // Nobody holds the pit, so the hourly gold is worked out for the player's own level,
            // as a forecast. An occupied pit below uses its owner's level.
            output_ = CalcPitOutput(type, PlayerCore::getPlayerLevel());
            setText(GetChilderByName("times_gold_tx"), std::to_string(output_.hourly));
            setImage(GetChilderByName("role_ico"),
                     "uires//ui_3rd/common/function/goldmine/wuren.png");
            setImage(GetChilderByName("role_photo_ico"), "uires/ui_3rd/common/bg/frame_orange.png");
            setText(GetChilderByName("role_name_tx"), getLocalStringValue("E_STR_EMPTY_GOLDMINE"));
            setImage(GetChilderByName("rob_img"),
                     "uires/ui_3rd/common/function/goldmine/occupy.png");
            action_ = kOccupy;
            amount_ = 0;
            // An empty pit has gathered nothing and has no time left to show, so these three are
            // hidden; the occupied branch shows them again.
            showWidget(caption, false);
            showWidget(amount, false);
            showWidget(holder, false);
        } else {
            const bool own = isOwnPit(page_, pos);
            setText(GetChilderByName("role_name_tx"), pit->name);
            output_ = CalcPitOutput(type, pit->ownerLevel);
            setText(GetChilderByName("times_gold_tx"), std::to_string(output_.hourly));
            // This flag decides what tickAmount shows: the whole holding for the player's own pit,
            // the plunder share for another's.
            plunder_ = !own;
            action_ = own ? kLeave : kPlunder;
            setImage(GetChilderByName("rob_img"),
                     own ? "uires/ui_3rd/common/function/goldmine/retreat.png"
                         : "uires/ui_3rd/common/function/goldmine/plunder.png");
            setText(caption, getLocalStringValue(own ? "E_STR_GOLDMINE_LEIJI_GOLD_NAME"
                                                     : "E_STR_GOLDMINE_ROB_GOLD_NAME"));
            // The portrait arrives as a number in text form, and text that is no number gives 0.
            // If the player has a card with that number its pictures are used, otherwise the
            // monster picture in an orange frame.
            const int hero = std::atoi(pit->headpic.c_str());
            if (CVXRoleCardObject* card = PlayerCore::getRoleCardObjectByID(hero)) {
                setImage(GetChilderByName("role_ico"), card->GetRoleIcon(2));
                setImage(GetChilderByName("role_photo_ico"), card->GetRoleIcoBgImg());
            } else {
                setImage(GetChilderByName("role_ico"), getMonsterRes(hero, 0));
                setImage(GetChilderByName("role_photo_ico"),
                         "uires/ui_3rd/common/bg/frame_orange.png");
            }
            // The values are copied because the pit record belongs to the manager, which replaces
            // a page's records with each answer, while the tick goes on between answers.
            timer_ = pit->timer;
            pitOutput_ = pit->output;
            const int left = PitRemainingSeconds(timer_, VX_TOOLS::GetCurrentTime());
            // No callback here: the countdown on the pit's slot already asks for the page when the
            // time is up, so this one is for display only.
            countdown_ = CCDTimeUtil::CreateMe(left > 0 ? left : 0, holder, nullptr);
            if (countdown_) {
                countdown_->setUtilPos(kv::Vec2(86, -1));
                countdown_->setFontSize(18);
                countdown_->setColor(kCountdownColour);
            }
            // Comes after action_, plunder_, output_ and the timer values are set, as the first
            // amount is worked out right inside the call.
            startAmount();
            showWidget(caption, true);
            showWidget(amount, true);
            showWidget(holder, true);
        }
    }
    if (slide) showSlate();
}

// Shows the amount at once and then each second. It does nothing for an empty pit or before a pit
// was shown, which lets OnShow call it without looking at the action.
void GoldMasterBackground::startAmount() {
    if (action_ == kNone || action_ == kOccupy) return;
    tickAmount();
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    if (!scheduler.isScheduled(kAmountTick, this))
        scheduler.schedule([this](float) { tickAmount(); }, this, kAmountTick, 1.0f);
}

void GoldMasterBackground::stopAmount() {
    kv::Director::instance().getScheduler().unschedule(kAmountTick, this);
}

// Works out the gold in the pit at this moment and keeps the shown number in amount_, which
// runAction hands to PlunderPit. If the type's percentage is 10, a holding of 1000 is shown as 100
// for a plunder, and PlunderPit then asks for 10 gold as cover.
void GoldMasterBackground::tickAmount() {
    const int held = output_.holding(timer_, pitOutput_, VX_TOOLS::GetCurrentTime());
    amount_ = plunder_
                  ? GoldMan2::GetInst()->calcDespoilByType(held, getGoldMineTypeFromPageID(page_))
                  : held;
    // The text and amount_ are set together, so the check before a plunder uses the number the
    // player sees.
    setText(GetChilderByName("addup_gold_tx"), std::to_string(amount_));
}

void GoldMasterBackground::dropCountdown() {
    if (!countdown_) return;
    countdown_->destroy();
    countdown_ = nullptr;
}

// Called by the manager after each answer. The field of that page is refreshed even when it is out
// of view; the slate only when it belongs to the page on view and a pit has been chosen.
void GoldMasterBackground::updateFieldStatus(int page) {
    if (!IsGoldminePage(page)) {
        kv::log("Impossible !");
        return;
    }
    if (GoldMineField* field = fields_[page]) field->updateFieldStatus();
    if (page == page_ && selected_ > 0) showPit(selected_, false);
}

void GoldMasterBackground::runAction() {
    // No pit is chosen until the first touch on a slot; until then the button does nothing.
    if (!IsGoldminePage(page_) || selected_ < 1) return;
    GoldMan2* mgr = GoldMan2::GetInst();
    switch (action_) {
        case kOccupy:
            mgr->OccupyPit(page_, selected_);
            break;
        case kPlunder:
            mgr->PlunderPit(page_, selected_, amount_);
            break;
        case kLeave:
            // Checked again on release, because the player may have lost the pit since the slate
            // was filled.
            if (isNowOccupying()) mgr->AskRetreat();
            break;
        default:
            break;
    }
}
