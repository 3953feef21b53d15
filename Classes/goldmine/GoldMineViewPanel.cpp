/*
 * Draws the gold mine overview as a row of cards, one per mine type, and turns button releases
 * into calls on the GoldMan2 singleton. UpdateStatus is the single refresh path: it reads the
 * player's mine data, gives each card its type and then the occupied page, and the card switches
 * between showing its free pits and showing the player's own holding. A card with the player's pit
 * copies the pit's numbers and recomputes the held gold once a second from the clock, so no new
 * server answer is needed between refreshes. That tick captures the card, so it is unscheduled on
 * exit and on destruction.
 */
#include "Classes/goldmine/GoldMineViewPanel.h"

#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "Classes/goldmine/CDTimeUtil.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/ui/AdaptWindow.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/util/SoundMgr.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

namespace {

using kv::ui::Widget;

const kv::Color3B kYellow(255, 255, 0);
const kv::Color3B kCountdownColour(230, 45, 40);
const char* const kTickKey = "GoldmineCard.tick";
constexpr int kActionSound = 137;
constexpr int kNavigationSound = 100;
constexpr int kCloseSound = 110;

void setText(Widget* w, const std::string& text, const kv::Color3B* colour = nullptr) {
    auto* label = dynamic_cast<kv::ui::Label*>(w);
    if (!label) return;
    label->setText(text);
    if (colour) label->setColor(*colour);
}

void showWidget(Widget* w, bool visible) {
    if (w) w->setVisible(visible);
}

// A null widget is skipped, so a layout lacking one of the named children simply leaves that
// action unbound.
void onRelease(Widget* w, std::function<void()> fn) {
    if (!w) return;
    w->setTouchEnabled(true);
    w->addTouchEventListener(kv::ui::TouchEventType::Ended,
                             [fn = std::move(fn)](Widget*) { fn(); });
}

// The player's pit as the mine data knows it, or null.
const ST_OccupyInfo* ownPit() {
    // The result points into the stored page map, so it must not be kept across a page
    // replacement; the card copies the timer, output and owner level out of it at once.
    const SGoldmineData mine = PlayerCore::getGoldMineInfo();
    return GoldMan2::GetInst()->getData().getOccupyInfo(mine.occupyingId, mine.occupyingPos);
}

}  // namespace

// --- card

GoldmineCard* GoldmineCard::create() {
    auto* card = new GoldmineCard();
    card->autorelease();
    return card;
}

// Wiring happens here, before the card has a type. On failure nothing is left half wired, and the
// caller gets null.
GoldmineCard* GoldmineCard::createOne(GoldMineViewPanel* view) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kLayout);
    auto* card = node ? node->genWidgetMeta<GoldmineCard>() : nullptr;
    if (!card) {
        kv::log("GoldmineCard: %s cannot be read", kLayout);
        return nullptr;
    }
    card->view_ = view;
    card->wire();
    return card;
}

GoldmineCard::~GoldmineCard() {
    // The tick's lambda holds a raw pointer to this card, so no scheduled call may outlive it.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
}

void GoldmineCard::wire() {
    // Builds one handler per button. It reads type_ when the release happens rather than when it
    // is wired, because setGoldmineType runs only after wire.
    auto click = [this](int button, bool sound) {
        return [this, button, sound] {
            CSoundMgr::GetInst()->PlayGameSound(sound ? kActionSound : kNavigationSound);
            if (view_) view_->clickFuncButton(button, type_);
        };
    };
    onRelease(findChildByName("capture_btn"), click(0, true));
    onRelease(findChildByName("despoil_btn"), click(1, true));
    onRelease(findChildByName("retreat_btn"), click(2, true));
    // Everything else that can be touched on the card acts as inspect, with the quieter navigation
    // branch of the sound choice.
    for (const char* name :
         {"look_btn", "goldmine_ico", "goldmine_title", "zhan_ico", "goldmain_bg_img"}) {
        onRelease(findChildByName(name), click(3, false));
    }
}

void GoldmineCard::setGoldmineType(int type) {
    type_ = type;
    char path[128];
    std::snprintf(path, sizeof path, "uires/ui_3rd/common/function/goldmine/goldmine%d.png", type);
    if (auto* ico = dynamic_cast<kv::ui::ImageView*>(findChildByName("goldmine_ico"))) {
        ico->loadTexture(path);
        ico->setAnchorPoint(kv::Vec2(0.7f, 0.1f));
    }
    std::snprintf(path, sizeof path, "uires/ui_3rd/common/font/goldmine%d_name.png", type);
    if (auto* title = dynamic_cast<kv::ui::ImageView*>(findChildByName("goldmine_title")))
        title->loadTexture(path);
}

void GoldmineCard::updateGoldMineState(int occupiedPage) {
    // Types 1 to 4 own the page of the same number, while type 5 covers page 5 through the last
    // one. An occupied page of 3 marks card 3, 7 marks card 5, and 0 marks none.
    here_ = (type_ >= 1 && type_ <= 4 && occupiedPage == type_) ||
            (type_ == 5 && occupiedPage >= 5 && occupiedPage <= kGoldminePages);
    // The hourly figure is based on the player's current level; the held amount of an own pit
    // switches to the level stored with that pit further down.
    output_ = CalcPitOutput(type_, PlayerCore::getPlayerLevel());
    setText(findChildByName("goldmine_num_1_tx"), std::to_string(output_.hourly), &kYellow);
    showWidget(findChildByName("retreat_btn"), here_);
    showWidget(findChildByName("zhan_ico"), here_);
    showWidget(findChildByName("capture_btn"), !here_);
    showWidget(findChildByName("despoil_btn"), !here_);
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    if (!here_) {
        setText(findChildByName("goldmine_info_2_tx"),
                getLocalStringValue("E_STR_GOLDMINE_LEFT_MINE_NAME"));
        // A card that showed the player's pit before must lose its countdown and tick, otherwise
        // the next tick would overwrite the free pit count written below.
        dropCountdown();
        scheduler.unschedule(kTickKey, this);
        setText(findChildByName("goldmine_num_2_tx"),
                std::to_string(GoldMan2::GetInst()->GetGoldMineTypeInfo()[type_]), &kYellow);
        return;
    }
    setText(findChildByName("goldmine_info_2_tx"),
            getLocalStringValue("E_STR_GOLDMINE_LEIJI_GOLD_NAME"));
    const ST_OccupyInfo* pit = ownPit();
    // Without page data for the pit, timer and output fall back to zero and the countdown starts
    // from zero.
    timer_ = pit ? pit->timer : 0;
    pitOutput_ = pit ? pit->output : 0;
    if (pit) output_ = CalcPitOutput(type_, pit->ownerLevel);
    const int left = pit ? PitRemainingSeconds(timer_, VX_TOOLS::GetCurrentTime()) : 0;
    // This method runs on each refresh, so the previous countdown goes first; creating another on
    // top would leave two in the tree.
    dropCountdown();
    const int firstPage = getFirstPageIDFromType(type_);
    // The callback captures only the page number by value, so it does not depend on the card still
    // existing.
    countdown_ = CCDTimeUtil::CreateMe(
        left > 0 ? left : 0, findChildByName("goldmine_info_3_tx"),
        [firstPage] { GoldMan2::GetInst()->retrieveGoldUserInfo(firstPage, nullptr, nullptr); });
    if (countdown_) {
        countdown_->setFontSize(18);
        countdown_->setUtilPos(kv::Vec2(50, 0));
        countdown_->getLabel()->setAnchorPoint(kv::Vec2(1, 0.5f));
        countdown_->setColor(kCountdownColour);
    }
    // Fills in the held amount at once instead of leaving the old text for the first second.
    tick();
    // A tick that is already running is kept, since it reads the members afresh and so picks up
    // the values just stored.
    if (!scheduler.isScheduled(kTickKey, this))
        scheduler.schedule([this](float) { tick(); }, this, kTickKey, 1.0f);
}

void GoldmineCard::tick() {
    const int held = output_.holding(timer_, pitOutput_, VX_TOOLS::GetCurrentTime());
    setText(findChildByName("goldmine_num_2_tx"), std::to_string(held), &kYellow);
}

// Clearing the pointer makes repeated calls harmless and lets getCountdown report that there is
// none.
void GoldmineCard::dropCountdown() {
    if (!countdown_) return;
    countdown_->destroy();
    countdown_ = nullptr;
}

// Once off screen the card stops ticking; updateGoldMineState is what schedules the tick again.
void GoldmineCard::onExit() {
    kv::Director::instance().getScheduler().unschedule(kTickKey, this);
    kv::ui::Panel::onExit();
}

// --- overview

std::string GoldMineViewPanel::LevelBandText(int mineLevel) {
    // Integer division picks the band: level 47 gives d = 4 and the band 40 to 49, 69 still gives
    // 60 to 69, and from 70 on the open-ended text is used.
    const int d = mineLevel / 10;
    if (d > 6) return FormatLocalText("E_STR_GOLDMINE_BIG_LV", 70);
    return FormatLocalText("E_STR_GOLDMINE_LEVEL", d * 10, d * 10 + 9);
}

void GoldMineViewPanel::Init() {
    freeLeft_ = dynamic_cast<kv::ui::Label*>(GetChilderByName("goldmine_time_num_tx"));
    onRelease(GetChilderByName("close_btn"), [] {
        CSoundMgr::GetInst()->PlayGameSound(kCloseSound);
        GoldMan2::GetInst()->CloseSvPanel();
    });
    onRelease(GetChilderByName("help_btn"), [] {
        CSoundMgr::GetInst()->PlayGameSound(kNavigationSound);
        GoldMan2::GetInst()->ShowHelpPanel();
    });
    auto* list = dynamic_cast<kv::ui::ScrollView*>(GetChilderByName("goldmine_sv"));
    for (int t = 1; t <= kGoldmineTypes; ++t) {
        GoldmineCard* card = GoldmineCard::createOne(this);
        // The remaining entries of cards_ stay null, which UpdateStatus checks for and getCard
        // passes on to its caller.
        if (!card) break;
        cards_[t] = card;
        // Cards sit 360 units apart, so type 3 starts at x = 720; the inner container width set
        // below uses the same step and must change with it.
        card->setPosition(kv::Vec2(360.0f * (t - 1), 0));
        // Cards do not overlap; the first on top makes it the one a search by name meets first.
        const int z = kGoldmineTypes - t;
        if (list) {
            list->addChild(card, z);
        } else if (Widget* root = GetRawPanel()) {
            root->addChild(card, z);
        }
    }
    if (list) {
        const kv::Size& size = list->getSize();
        list->setDirection(kv::ui::ScrollDirection::Horizontal);
        list->setInnerContainerSize(kv::Size(360.0f * kGoldmineTypes, size.height));
    }
    setText(GetChilderByName("lv_tx"), LevelBandText(getPossibleGoldMineLevel()));
    // Needs the cards and freeLeft_ to be set already; OnShow repeats it so that the figures are
    // current on each showing.
    UpdateStatus();
    VX_TOOLS::AdaptWindowForFullScreen(GetRawPanel(), "goldmine_bg_img", "goldmine_img");
}

void GoldMineViewPanel::OnShow() {
    UpdateStatus();
    kv::log("goldmine: overview shown");
}

void GoldMineViewPanel::UpdateStatus() {
    if (freeLeft_) freeLeft_->setText(std::to_string(getOccFreeLeftTime()));
    const SGoldmineData mine = PlayerCore::getGoldMineInfo();
    // Page 0 stands for no pit and matches no card, whatever occupyingId still contains.
    const int page = isNowOccupying() ? mine.occupyingId : 0;
    for (int t = 1; t <= kGoldmineTypes; ++t) {
        if (!cards_[t]) continue;
        // The type has to be set first, because updateGoldMineState derives the output, the page
        // match and the free count from it.
        cards_[t]->setGoldmineType(t);
        cards_[t]->updateGoldMineState(page);
    }
}

GoldmineCard* GoldMineViewPanel::getCard(int type) const {
    return type >= 1 && type <= kGoldmineTypes ? cards_[type] : nullptr;
}

void GoldMineViewPanel::clickFuncButton(int button, int type) {
    GoldMan2* mgr = GoldMan2::GetInst();
    switch (button) {
        case 0:
            mgr->RandomOccupy(type);
            break;
        case 2:
            mgr->AskRetreat();
            break;
        case 1:
        case 3: {
            // The type's pages, at the player's own pit when it is of this type.
            const SGoldmineData mine = PlayerCore::getGoldMineInfo();
            const bool own =
                isNowOccupying() && getGoldMineTypeFromPageID(mine.occupyingId) == type;
            // With the player's pit on page 7, card 5 opens page 7; without a pit of that type it
            // opens page 5.
            mgr->ShowGoldMasterPanel(own ? mine.occupyingId : getFirstPageIDFromType(type));
            break;
        }
        default:
            break;
    }
}
