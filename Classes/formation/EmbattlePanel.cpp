/*
 * Runs the formation panel: a scrolling list of hero cards beside a field of nine slots, with a
 * summary of the heroes placed. Init builds the layer and one card for each hero, putting those of
 * the stored line-up on the field and the rest in the list. After that the layer drives the
 * changes: its events move cards out of and back into the list and refresh the summary. OnShow and
 * OnHide connect and disconnect those events, and forget drops everything so that Init can start
 * afresh. cards_ owns the cards, whereas listed_ only gives the order of those in the list.
 */
#include "Classes/formation/EmbattlePanel.h"

#include <algorithm>
#include <cstdio>

#include "Classes/battle/BattleGrid.h"
#include "Classes/battle/Legion.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/formation/EmbattleMgr.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/ui/Prompt.h"
#include "Classes/util/Snd.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

using kv::ui::Widget;

namespace {

// The scheduler entry is found by this key and the panel together, so scheduling and unscheduling
// must use the same pair.
const char* const kVisibilityKey = "CEmbattlePanelBG.visible";
const kv::Color3B kAlarmColour(230, 45, 40);
// Indexed by a legion's place among the occupied slots and not by its slot number.
const char* const kOrderKeys[kFormationSlots] = {"E_STR_ONE",   "E_STR_TWO",   "E_STR_THREE",
                                                 "E_STR_FOUR",  "E_STR_FIVE",  "E_STR_SIX",
                                                 "E_STR_SEVEN", "E_STR_EIGHT", "E_STR_NINE"};

kv::Size windowSize() {
    return kv::Director::instance().getWinSize();
}

// The stored line-up with room for every slot: a shorter one has empty slots at its end.
std::vector<int> storedLineUp() {
    std::vector<int> team = CUserdata::GetInst()->GetTeam();
    team.resize(std::max<size_t>(team.size(), kFormationSlots), 0);
    return team;
}

// Needs at least nine entries, which storedLineUp guarantees. Gives the first slot holding the
// hero, or -1 when he is not placed.
int lineUpIndex(const std::vector<int>& lineUp, int heroId) {
    for (int i = 0; i < kFormationSlots; ++i)
        if (lineUp[size_t(i)] == heroId) return i;
    return -1;
}

}  // namespace

CEmbattlePanelBG::~CEmbattlePanelBG() {
    forget();
}

// Can run twice, once when the tree is destroyed and again from the destructor: each pointer is
// cleared after use and the second pass finds nothing to do.
void CEmbattlePanelBG::forget() {
    // The scheduled callback holds a bare pointer to this panel and must be gone before the panel
    // is.
    kv::Director::instance().getScheduler().unschedule(kVisibilityKey, this);
    if (layer_) {
        // The layer may live on for a while in the widget tree, so it must stop reporting to this
        // panel before the reference is given up.
        layer_->setEventDelegate(nullptr);
        layer_->release();
        layer_ = nullptr;
    }
    for (CChooseRolePanel* card : cards_) card->release();
    cards_.clear();
    listed_.clear();
    // Without this the next Init would take the heroes as already having cards and build none.
    carded_.clear();
    if (emptyCard_) emptyCard_->release();
    emptyCard_ = nullptr;
    // The widgets belong to the tree and were not retained, so their pointers are only cleared.
    list_ = nullptr;
    totalForce_ = people_ = maxNum_ = levelLimit_ = peopleBg_ = nullptr;
    std::fill(std::begin(rows_), std::end(rows_), nullptr);
    closeBtn_ = quickBtn_ = tavernBtn_ = nullptr;
    initialised_ = false;
}

// The tree goes when the panel is closed; the next show builds everything again.
void CEmbattlePanelBG::onPanelDestroyed(kv::Ref* object) {
    // Comes before the base class's handling, so that no pointer into the tree is kept beyond this
    // point.
    forget();
    IBasePanel::onPanelDestroyed(object);
}

// --- start-up

void CEmbattlePanelBG::findWidgets() {
    Widget* root = GetRawPanel();
    closeBtn_ = dynamic_cast<kv::ui::Button*>(root->findChildByName("close_btn"));
    quickBtn_ = dynamic_cast<kv::ui::Button*>(root->findChildByName("teamseting_btn"));
    tavernBtn_ = dynamic_cast<kv::ui::Button*>(root->findChildByName("go_tavern_btn"));
    if (closeBtn_) {
        closeBtn_->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                         [](Widget*) { CEmbattleMgr::GetInst()->ClickClose(); });
        Snd::addSoundIdToButton(closeBtn_, kCloseSound);
    }
    if (quickBtn_) {
        quickBtn_->addTouchEventListener(kv::ui::TouchEventType::Ended, [](Widget*) {
            CEmbattleMgr::GetInst()->ClickQuickEmbattle();
        });
        Snd::addSoundIdToButton(quickBtn_, kClickSound);
    }
    if (tavernBtn_) {
        // Pressing this button switches off touches on the field; OnShow switches them on again.
        tavernBtn_->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                          [this](Widget*) { disableLegionTouch(); });
        Snd::addSoundIdToButton(tavernBtn_, kClickSound);
    }
    list_ = dynamic_cast<kv::ui::ScrollView*>(root->findChildByName("role_sv"));
    totalForce_ = root->findChildByName("zhan_num_tx");
    people_ = root->findChildByName("people_la");
    maxNum_ = root->findChildByName("maxnum_la");
    levelLimit_ = root->findChildByName("lv_limit_la");
    peopleBg_ = root->findChildByName("people_bg_img");
    for (int i = 0; i < kSummaryRows; ++i) {
        char name[32];
        // The names count from 1 while the array counts from 0: rows_[0] is "zhan_num_1_tx".
        std::snprintf(name, sizeof name, "zhan_num_%d_tx", i + 1);
        rows_[i] = root->findChildByName(name);
    }
    // An empty summary wipes the texts that came with the layout.
    fillSummary({});
}

void CEmbattlePanelBG::layOut() {
    Widget* root = GetRawPanel();
    const kv::Size win = windowSize();
    root->setSize(win);
    // The position is computed from the widget's own size, so each call passes a small function;
    // names not in the layout are skipped.
    auto place = [root](const char* name, auto where) {
        if (Widget* w = root->findChildByName(name)) w->setPosition(where(w->getSize()));
    };
    const float W = win.width, H = win.height;
    place("teamseting_bg_img", [&](const kv::Size&) { return kv::Vec2(W / 2, H / 2); });
    // Centres the list panel vertically at the left edge: in a window 640 high, a panel 500 high
    // starts at y = 70.
    place("role_pl", [&](const kv::Size& s) { return kv::Vec2(0, (H - s.height) / 2); });
    place("name_pl",
          [&](const kv::Size& s) { return kv::Vec2(W - s.width, (H - s.height) / 2 + 45); });
    place("people_bg_line", [&](const kv::Size&) { return kv::Vec2(W / 2, H - 20); });
    place("close_btn", [&](const kv::Size&) { return kv::Vec2(W, H); });
    place("go_tavern_btn",
          [&](const kv::Size& s) { return kv::Vec2(s.width / 2 + 50, s.height / 2); });
    // Keeps a gap of 50 to the right edge for a centred anchor: with a window 960 wide and a
    // button 200 wide, x is 960 - 100 - 50 = 810.
    place("teamseting_btn",
          [&](const kv::Size& s) { return kv::Vec2(W - s.width / 2 - 50, s.height / 2); });
}

void CEmbattlePanelBG::Init() {
    Widget* root = GetRawPanel();
    if (!root) return;
    findWidgets();
    if (list_) {
        list_->setClippingEnabled(true);
        list_->setTouchEnabled(true);
        list_->setDirection(kv::ui::ScrollDirection::Vertical);
        list_->setBerthOrientation(1);
    }
    // The layer must exist before the first card, because each card hands its legion to it on
    // creation. Retaining it lets forget work even if the tree has let go of it.
    layer_ = LegionLayer::create();
    layer_->retain();
    layer_->setEventDelegate(this);
    root->addChild(layer_);
    // Set before any legion is placed, so the layer knows its limit when the stored line-up
    // arrives.
    layer_->setRoomMax(PlayerCore::getMaxFightersCount());
    layOut();
    // Has to precede addNewCards, which does nothing while this is false.
    initialised_ = true;
    addNewCards();
    layer_->openLegionOnEvent();
    showStatus();
}

// Gives a hero a card, and a place according to the stored line-up: a hero with a slot goes
// straight onto the field with his card left out of the list, the others are listed. The hero must
// not be null.
CChooseRolePanel* CEmbattlePanelBG::makeCard(CVXRoleObject* hero, const std::vector<int>& lineUp) {
    CChooseRolePanel* card = CChooseRolePanel::createCard(hero, layer_);
    if (!card) return nullptr;
    // This reference is what keeps a card alive while it is outside the list and has no parent.
    card->retain();
    cards_.push_back(card);
    // Recorded only once the card exists, so a hero whose card could not be created is tried again
    // at the next call.
    carded_.insert(hero->GetID());
    const int slot = lineUpIndex(lineUp, hero->GetID());
    if (slot >= 0) {
        CLegion* legion = card->getLegion();
        legion->setPosition(calcLegionPosByIndex(slot));
        legion->setVisible(true);
        card->getShadow()->setVisible(true);
        // A preset legion first shows its slot number, so slot 0 reads "1"; battlerCountChanged
        // later replaces it with the order among the occupied slots.
        card->setAttackOrder(std::to_string(slot + 1));
        layer_->checkLegionInPreset(legion, slot);
    } else {
        addToList(card);
    }
    return card;
}

void CEmbattlePanelBG::addNewCards() {
    if (!initialised_) return;
    const std::vector<int> lineUp = storedLineUp();
    for (CVXRoleObject* hero : CVXObjectManager::GetInst()->GetNewRoleObjectMapwithSort()) {
        // Makes repeated calls harmless: only heroes gained since the last call get a card.
        if (!hero || carded_.count(hero->GetID())) continue;
        makeCard(hero, lineUp);
    }
    refitList();
}

void CEmbattlePanelBG::addEmptyCard() {
    if (emptyCard_ || !list_) return;
    emptyCard_ = CChooseRolePanel::createCard(nullptr, layer_);
    if (!emptyCard_) return;
    // Held by its own reference and not entered in cards_, so the lookups by legion or hero and
    // the quick formation never meet it.
    emptyCard_->retain();
    if (Widget* button = emptyCard_->getGetRoleButton()) {
        button->setTouchEnabled(true);
        button->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                      [this](Widget*) { onGetRole(); });
    }
    // emptyCard_ is set by now, which lets addToList recognise the card and put it at the very
    // end.
    addToList(emptyCard_);
}

void CEmbattlePanelBG::removeEmptyCard() {
    if (!emptyCard_) return;
    // The list entry is a bare pointer, so it has to go before the reference is released.
    removeFromList(emptyCard_);
    emptyCard_->release();
    emptyCard_ = nullptr;
}

void CEmbattlePanelBG::onGetRole() {
    if (PlayerCore::getRoleCardCount() > 0) {
        kv::ScriptHost::instance().executeString(
            "local ui = require('ceremony/panel/bag/bag') ui.open(2)");
        return;
    }
    CPrompt::GetInst()->AddPromt(getLocalStringValue("E_STR_NOT_ENOUGH_ROLE_CARD_IN_BAG"));
    CPrompt::GetInst()->ShowPanel(kAlarmColour);
}

void CEmbattlePanelBG::OnShow() {
    if (!initialised_ || !layer_) return;
    // The card is taken away and decided on afresh, since the hero count or the level may have
    // changed while the panel was hidden.
    removeEmptyCard();
    addNewCards();
    const int seats = CGameDataMgr::GetInst()->GetMaxRoleSeatCount(PlayerCore::getPlayerLevel());
    // The offer appears only while there is a free seat: with 15 seats it is shown for 14 heroes
    // and not for 15.
    if (PlayerCore::getRoleCount() < seats) addEmptyCard();
    refitList();
    layer_->setEventDelegate(this);
    layer_->setTouchEnabled(true);
    // Scrolling moves the cards without telling this class, so their visibility is checked
    // repeatedly while the panel is shown. OnHide ends it.
    kv::Director::instance().getScheduler().schedule([this](float) { showVisibleCards(); }, this,
                                                     kVisibilityKey, 0);
    showVisibleCards();
    kv::log("formation: shown, %d of %d heroes on the field", getActiveCount(),
            layer_->getRoomMax());
}

// Undoes the delegate, touch and schedule set up by OnShow, but keeps cards and legions, so the
// next show finds the field as it was left.
void CEmbattlePanelBG::OnHide() {
    if (layer_) {
        layer_->setEventDelegate(nullptr);
        layer_->setTouchEnabled(false);
    }
    kv::Director::instance().getScheduler().unschedule(kVisibilityKey, this);
}

void CEmbattlePanelBG::disableLegionTouch() {
    if (layer_) layer_->setTouchEnabled(false);
}

int CEmbattlePanelBG::getActiveCount() const {
    return layer_ ? layer_->getCurrentActiveCount() : 0;
}

// --- the list

bool CEmbattlePanelBG::isInList(const CChooseRolePanel* card) const {
    return std::find(listed_.begin(), listed_.end(), card) != listed_.end();
}

// Matches by the legion object itself. Null is refused first, because an empty slot must not match
// a card without a legion.
CChooseRolePanel* CEmbattlePanelBG::findCard(const CLegion* legion) const {
    if (!legion) return nullptr;
    for (CChooseRolePanel* card : cards_)
        if (card->getLegion() == legion) return card;
    return nullptr;
}

CChooseRolePanel* CEmbattlePanelBG::findCardByHero(int heroId) const {
    for (CChooseRolePanel* card : cards_)
        if (card->getHeroId() == heroId) return card;
    return nullptr;
}

Widget* CEmbattlePanelBG::getSummaryRow(int i) const {
    return i >= 0 && i < kSummaryRows ? rows_[i] : nullptr;
}

// A card joins at the bottom of the list (above the empty card, which stays last).
void CEmbattlePanelBG::addToList(CChooseRolePanel* card) {
    if (!list_ || !card || isInList(card)) return;
    auto at = listed_.end();
    // Inserts just before the empty card if that is last: with A, B and the empty card listed, C
    // lands between B and the empty card.
    if (emptyCard_ && card != emptyCard_ && !listed_.empty() && listed_.back() == emptyCard_)
        at = listed_.end() - 1;
    listed_.insert(at, card);
    // The children of the scroll view live in its inner container, so that is the parent to
    // compare with; adding a card twice is avoided.
    if (card->getParent() != list_->getInnerContainer()) list_->addChild(card);
}

void CEmbattlePanelBG::removeFromList(CChooseRolePanel* card) {
    auto it = std::find(listed_.begin(), listed_.end(), card);
    if (it == listed_.end()) return;
    // Only the order entry and the parent are given up. The reference held in cards_ or emptyCard_
    // keeps the card usable afterwards.
    listed_.erase(it);
    // Not cleaned up: the card keeps its listeners and comes back when its legion leaves.
    card->removeFromParentAndCleanup(false);
}

// Heroes by fight force, the strongest on top; the empty card stays at the bottom.
void CEmbattlePanelBG::sortList() {
    // The sort is stable, so heroes of equal fight force keep their present order.
    std::stable_sort(listed_.begin(), listed_.end(),
                     [this](const CChooseRolePanel* a, const CChooseRolePanel* b) {
                         // If just one of the two is the empty card, a comes first exactly when b
                         // is that card. Its fight force of 0 alone would not place it behind a
                         // hero who also has 0.
                         if ((a == emptyCard_) != (b == emptyCard_)) return b == emptyCard_;
                         return a->getFightForce() > b->getFightForce();
                     });
}

// The inner container holds every listed card, stacked from its top edge.
void CEmbattlePanelBG::refitList() {
    if (!list_) return;
    float total = 0;
    for (CChooseRolePanel* card : listed_) total += card->getSize().height;
    // Never lower than the view, so a short list hangs from the top. In a view 300 high, two cards
    // of 128 sit at 172 and 44; three make the container 384 high and sit at 256, 128 and 0.
    const float height = std::max(total, list_->getSize().height);
    list_->setInnerContainerSize(kv::Size(list_->getSize().width, height));
    float top = height;
    for (CChooseRolePanel* card : listed_) {
        top -= card->getSize().height;
        card->setAnchorPoint(kv::Vec2(0, 0));
        card->setPosition(0, top);
    }
    // The new positions can bring cards into view or take them out, so visibility is settled at
    // once.
    showVisibleCards();
}

// Hides the listed cards that lie wholly outside the view, so only those that can be seen are
// drawn.
void CEmbattlePanelBG::showVisibleCards() {
    if (!list_) return;
    const kv::Rect view(kv::Vec2(0, 0), list_->getSize());
    for (CChooseRolePanel* card : listed_) {
        const kv::Rect box = card->getBoundingBox();
        // The card's corner goes from the container through world space into the list's space,
        // which takes in the current scroll offset. The size is used unconverted, so container and
        // list must share one scale.
        const kv::Vec2 bottom =
            list_->convertToNodeSpace(list_->getInnerContainer()->convertToWorldSpace(box.origin));
        const kv::Rect inView(bottom, box.size);
        card->setVisible(inView.intersectsRect(view));
    }
}

// --- field events

void CEmbattlePanelBG::legionOnShow(CLegion* legion) {
    if (legion && layer_)
        kv::log("formation: hero %d on slot %d", legion->GetRoleId(), layer_->checkSlot(legion));
    CChooseRolePanel* card = findCard(legion);
    // A card that has already left the list needs nothing more, for example when its legion only
    // changes slots.
    if (!card || !isInList(card)) return;
    removeFromList(card);
    refitList();
}

// Takes a legion off the field: it is hidden, its card loses the cover and returns to its place by
// fight force. Sorting comes before refitting, because the positions follow the order in listed_.
void CEmbattlePanelBG::legionOffShow(CLegion* legion) {
    if (!legion) return;
    legion->setVisible(false);
    CChooseRolePanel* card = findCard(legion);
    if (!card) return;
    card->getShadow()->setVisible(false);
    // After a drag that never reached a slot the card is still in the list, and its order has not
    // changed.
    if (isInList(card)) return;
    addToList(card);
    sortList();
    refitList();
}

// Renumbers the legions and rebuilds the summary from what stands on the field now, so nothing has
// to be carried over from the previous state.
void CEmbattlePanelBG::battlerCountChanged(int count) {
    updateHeadCount(count);
    if (!layer_) return;
    std::vector<NameColorFightForce> rows;
    int order = 0;
    for (int i = 0; i < kFormationSlots; ++i) {
        CChooseRolePanel* card = findCard(layer_->getSlotLegion(i));
        if (!card) continue;
        // The counter advances only for occupied slots: legions in slots 2 and 5 get "E_STR_ONE"
        // and "E_STR_TWO".
        card->setAttackOrder(getLocalStringValue(kOrderKeys[order++]));
        if (int(rows.size()) < kSummaryRows) {
            CVXRoleObject* hero = card->getHero();
            rows.push_back({hero->GetRoleName(), unpackColor(hero->GetRoleNameColor()),
                            hero->GetCurFightForce()});
        }
    }
    // The rows were gathered in slot order; NameColorFightForce's own comparison puts the greatest
    // fight force first.
    std::sort(rows.begin(), rows.end());
    // The wider type keeps the sum of several int values from overflowing.
    long long sum = 0;
    for (const NameColorFightForce& row : rows) sum += row.fightForce;
    fillSummary(std::move(rows));
    setWidgetText(totalForce_, std::to_string(sum));
}

void CEmbattlePanelBG::fillSummary(std::vector<NameColorFightForce> rows) {
    for (int i = 0; i < kSummaryRows; ++i) {
        Widget* row = rows_[i];
        if (!row) continue;
        Widget* name = row->findChildByName("role_name_tx");
        if (size_t(i) < rows.size()) {
            setWidgetText(row, std::to_string(rows[size_t(i)].fightForce));
            setWidgetText(name, rows[size_t(i)].name);
            // setWidgetText ignores a null widget, but the colour call would not, hence the test.
            if (name) name->setColor(rows[size_t(i)].color);
        } else {
            // Rows without a hero are emptied, or a hero who has left the field would stay on
            // display.
            setWidgetText(row, "");
            setWidgetText(name, "");
        }
    }
}

// Shows the number placed against the limit, and the next player level that raises the limit.
void CEmbattlePanelBG::updateHeadCount(int n) {
    const int level = PlayerCore::getPlayerLevel();
    const int max = PlayerCore::getMaxFightersCount();
    setWidgetText(people_, std::to_string(n));
    setWidgetText(maxNum_, std::to_string(max));
    auto* bg = dynamic_cast<kv::ui::ImageView*>(peopleBg_);
    // At the highest limit there is no further level to announce, so the label is hidden and the
    // search skipped.
    if (max == kMaxFieldLimit) {
        if (levelLimit_) levelLimit_->setVisible(false);
        if (bg) bg->loadTexture(kPeopleMaxImage);
        return;
    }
    if (bg) bg->loadTexture(kPeopleNumImage);
    const CGameDataMgr* data = CGameDataMgr::GetInst();
    int next = -1;
    // Walks up from the next level until the limit grows or the level table ends. At level 10 with
    // a limit of 3, if level 12 is the first to allow 4, the label shows 12; if none does, next
    // stays -1 and the label is hidden.
    for (int l = level + 1; data->GetLevelData(l); ++l) {
        if (data->GetMaxFightersCount(l) > max) {
            next = l;
            break;
        }
    }
    if (!levelLimit_) return;
    levelLimit_->setVisible(next > 0);
    if (next > 0) setWidgetText(levelLimit_, std::to_string(next));
}

// Fills the summary from the stored line-up instead of the layer, as the starting display at the
// end of Init. The head count takes in each hero found there, even those beyond the summary's
// rows.
void CEmbattlePanelBG::showStatus() {
    setWidgetText(totalForce_, std::to_string(PlayerCore::getPlayerFightForce()));
    const std::vector<int> lineUp = storedLineUp();
    std::vector<NameColorFightForce> rows;
    int n = 0;
    for (CVXRoleObject* hero : CVXObjectManager::GetInst()->GetNewRoleObjectMapwithSort()) {
        if (!hero || lineUpIndex(lineUp, hero->GetID()) < 0) continue;
        ++n;
        if (int(rows.size()) < kSummaryRows)
            rows.push_back({hero->GetRoleName(), unpackColor(hero->GetRoleNameColor()),
                            hero->GetCurFightForce()});
    }
    fillSummary(std::move(rows));
    updateHeadCount(n);
}

// --- quick formation

void CEmbattlePanelBG::quickEmbattle() {
    if (!layer_) return;
    // Works on its own list, because placing a legion changes listed_ through the layer's events.
    std::vector<CChooseRolePanel*> order;
    for (CChooseRolePanel* card : cards_)
        if (!card->isEmptyCard()) order.push_back(card);
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->getFightForce() > b->getFightForce();
    });
    // Lies to the left of the window at mid height, so the legions come in from outside the
    // screen.
    const kv::Vec2 start(-200, windowSize().height / 2);
    for (CChooseRolePanel* card : order) {
        CLegion* legion = card->getLegion();
        // Legions already placed keep their slots; the quick formation only adds to them.
        if (!legion || card->isLegionOnField()) continue;
        legion->setPosition(start);
        // Room is asked for each legion separately, so one that finds none does not stop the
        // weaker ones after it.
        if (!layer_->isRoomFreeFor(legion)) continue;
        legion->setVisible(true);
        card->getShadow()->setVisible(true);
        layer_->checkLegionIn(legion, true, CChooseRolePanel::kDropSeconds);
    }
    // Closes the list up once more after all placements, whichever cards have left it.
    refitList();
}
