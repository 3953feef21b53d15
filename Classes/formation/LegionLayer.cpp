/*
 * Keeps track of which legion stands on which of the nine formation slots, and turns drags, preset
 * line-ups and direct requests into placements, swaps and removals. Placements go through
 * arrangeLegion, which settles the slot table before it sends the head count to the delegate.
 * Removals go through preTurnLightOff, which starts a short glide, and finishLeaving, which ends
 * it. One legion at a time can be leaving, and touch dispatch stays off during its glide, so each
 * start must be matched by one finish.
 */
#include "Classes/formation/LegionLayer.h"

#include <cmath>

#include "Classes/battle/BattleGrid.h"
#include "Classes/battle/Legion.h"
#include "Classes/data/LocalText.h"
#include "Classes/ui/Prompt.h"
#include "Classes/ui/UiMgr.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace {

const kv::Color3B kAlarmColour(230, 45, 40);

kv::Size windowSize() {
    return kv::Director::instance().getWinSize();
}

}  // namespace

int calcZOrderByIndex(int index) {
    // The back column's middle slot shares its z with the front one: the art's own numbers.
    static const int kZ[kFormationSlots] = {65, 75, 85, 64, 74, 83, 63, 73, 83};
    return index >= 0 && index < kFormationSlots ? kZ[index] : -1;
}

// For a 1136 x 640 window the shift is (1136 - 960) / 2 = 88, so x 488 becomes 400 and y stays as
// it is.
kv::Vec2 shiftLegionPosition(const kv::Vec2& point, const kv::Size& window) {
    return kv::Vec2(point.x - (window.width - 960) / 2, point.y - (window.height - 640) / 2);
}

int calcNearestPosIndex(const kv::Vec2& point, const kv::Size& window) {
    const kv::Vec2 p = shiftLegionPosition(point, window);
    const kv::Size design(960, 640);
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < kFormationSlots; ++i) {
        // The point is already in design space, so the slot centres are taken for 960 x 640 too,
        // not for the real window.
        const kv::Vec2 slot = calcLegionPosByIndex(i, design);
        const float d = std::hypot(p.x - slot.x, p.y - slot.y);
        // The first slot is always taken as the starting best; the strict comparison then keeps
        // the lower index on a tie.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // A distance of exactly kSlotReach still counts as a hit.
    return bestDistance > kSlotReach ? -1 : best;
}

int calcNearestPosIndex(const kv::Vec2& point) {
    return calcNearestPosIndex(point, windowSize());
}

// --- the layer

LegionLayer* LegionLayer::create() {
    auto* layer = new LegionLayer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool LegionLayer::init() {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setAnchorPoint(kv::Vec2(0, 0));
    setPosition(0, 0);
    return true;
}

LegionLayer::~LegionLayer() {
    if (leaving_) leaving_->release();
    for (CLegion* legion : legions_) legion->release();
}

// Adding the same legion twice does nothing, so each entry holds exactly one reference for the
// destructor to release.
void LegionLayer::addSub(CLegion* legion) {
    if (!legion) return;
    for (CLegion* l : legions_)
        if (l == legion) return;
    legion->retain();
    legions_.push_back(legion);
    if (legion->getParent() != this) addChild(legion);
}

int LegionLayer::checkSlot(const CLegion* legion) const {
    if (!legion) return -1;
    for (int i = 0; i < kFormationSlots; ++i)
        if (slots_[i] == legion) return i;
    return -1;
}

CLegion* LegionLayer::getSlotLegion(int slot) const {
    return slot >= 0 && slot < kFormationSlots ? slots_[slot] : nullptr;
}

int LegionLayer::findFirstFree() const {
    for (int i = 0; i < kFormationSlots; ++i)
        if (!slots_[i]) return i;
    return -1;
}

int LegionLayer::getCurrentActiveCount() const {
    int n = 0;
    for (CLegion* legion : slots_) n += legion != nullptr;
    return n;
}

void LegionLayer::getLegionsMapping(int out[kFormationSlots]) const {
    for (int i = 0; i < kFormationSlots; ++i) out[i] = slots_[i] ? slots_[i]->GetRoleId() : 0;
}

int LegionLayer::nearestSlot(const CLegion* legion) const {
    return calcNearestPosIndex(legion->getPosition());
}

// The legion itself is left out of the count, so one already standing on the field can still move
// when the field is full. With a limit of 3 and 3 others on slots, a newcomer passes if the slot
// nearest to it is held by another legion; with 2 others it passes anywhere.
bool LegionLayer::isRoomFreeFor(const CLegion* legion) const {
    if (!legion) return false;
    int others = 0;
    for (CLegion* l : slots_) others += l && l != legion;
    if (others < roomMax_) return true;
    if (others > roomMax_) return false;
    const CLegion* occupant = getSlotLegion(nearestSlot(legion));
    return occupant && occupant != legion;
}

void LegionLayer::resetZOrders() {
    for (int i = 0; i < kFormationSlots; ++i)
        if (slots_[i]) reorderChild(slots_[i], calcZOrderByIndex(i));
}

void LegionLayer::moveTo(CLegion* legion, const kv::Vec2& to, float duration) {
    if (duration <= 0) {
        legion->setPosition(to);
        return;
    }
    legion->runAction(kv::MoveTo::create(duration, to));
}

void LegionLayer::sendCount() {
    if (delegate_) delegate_->battlerCountChanged(getCurrentActiveCount());
}

bool LegionLayer::arrangeLegion(CLegion* legion, int from, int index, bool findFree,
                                float duration) {
    if (!legion) return false;
    // Ending a glide releases a reference and calls the delegate, so the legion is held until this
    // method returns.
    kv::RefPtr<CLegion> keep(legion);
    // A legion still gliding off lands first (its glide would be stopped below).
    if (legion == leaving_) finishLeaving(true);
    int target = index;
    if (index < 0) target = findFree ? findFirstFree() : nearestSlot(legion);
    CLegion* occupant = getSlotLegion(target);
    // A preset index that another legion holds is refused, while a slot found by position may be
    // occupied: that leads to a replacement or a swap.
    const bool rejected = target < 0 || (index >= 0 && occupant && occupant != legion);
    if (rejected) {
        // The slot is cleared before the count goes out, so the delegate gets the number without
        // this legion.
        if (from >= 0 && from < kFormationSlots && slots_[from] == legion) slots_[from] = nullptr;
        preTurnLightOff(legion);
        sendCount();
        return false;
    }
    reorderChild(legion, -1);
    if (occupant && occupant != legion) {
        // A newcomer pushes the occupant off the field. A legion that already had a slot trades
        // places: going from 2 to 5, the occupant of 5 glides to the centre of 2.
        if (from < 0) {
            slots_[target] = nullptr;
            preTurnLightOff(occupant);
        } else {
            occupant->stopAllActions();
            moveTo(occupant, calcLegionPosByIndex(from), kSwapSeconds);
        }
    }
    legion->stopAllActions();
    moveTo(legion, calcLegionPosByIndex(target), duration);
    if (from < 0) {
        slots_[target] = legion;
    } else {
        // A swap: whatever stood on the target (nothing, or the occupant) goes to `from`.
        CLegion* other = slots_[target];
        // When a legion is dropped back on its own slot, `from` equals `target` and the entry must
        // stay the legion, not become empty.
        slots_[from] = other == legion ? legion : other;
        slots_[target] = legion;
    }
    for (int i = 0; i < kFormationSlots; ++i)
        if (slots_[i]) slots_[i]->setSlotIndex(i);
    resetZOrders();
    sendCount();
    // The quiet state holds back this event alone; head counts and legion-off events are still
    // sent.
    if (!quiet_ && delegate_) delegate_->legionOnShow(legion);
    return true;
}

bool LegionLayer::checkLegionIn(CLegion* legion, bool findFree, float duration) {
    if (!legion) return false;
    if (checkSlot(legion) >= 0) return true;
    if (isRoomFreeFor(legion)) return arrangeLegion(legion, -1, -1, findFree, duration);
    preTurnLightOff(legion);
    CPrompt::GetInst()->AddPromt(getLocalStringValue("E_STR_EMBATTLE_FULL"));
    CPrompt::GetInst()->ShowPanel(kAlarmColour);
    return false;
}

bool LegionLayer::checkLegionInPreset(CLegion* legion, int index) {
    if (!legion || index < 0 || index >= kFormationSlots) return false;
    if (checkSlot(legion) >= 0) return true;
    // With a duration of 0 moveTo sets the position directly, with no glide.
    return arrangeLegion(legion, -1, index, false, 0);
}

void LegionLayer::checkLegionOut(CLegion* legion) {
    if (!legion) return;
    kv::RefPtr<CLegion> keep(legion);
    const int slot = checkSlot(legion);
    if (slot >= 0) slots_[slot] = nullptr;
    preTurnLightOff(legion);
    sendCount();
}

void LegionLayer::preTurnLightOff(CLegion* legion) {
    if (!legion) return;
    // leaving_ has room for one legion, so an earlier glide is completed first; otherwise its
    // reference, its off event and its EnableTouch call would be lost.
    if (leaving_) finishLeaving(true);
    reorderChild(legion, kLeavingZOrder);
    leaving_ = legion;
    leaving_->retain();
    legion->stopAllActions();
    UiMgr::DisableTouch();
    legion->runAction(kv::Sequence::create(kv::MoveTo::create(kLeaveSeconds, kv::Vec2(0, 0)),
                                           kv::CallFunc::create([this] { finishLeaving(false); })));
}

// The end of a taking-off: on its own time, when the next one starts, or when the layer goes.
// Touch dispatch comes back on in every case.
void LegionLayer::finishLeaving(bool early) {
    if (!leaving_) return;
    CLegion* legion = leaving_;
    // Cleared before the delegate is called, so a call back into the layer finds no legion leaving
    // and cannot finish the same one twice.
    leaving_ = nullptr;
    if (early) legion->stopAllActions();
    if (delegate_) delegate_->legionOffShow(legion);
    // An early end stops the glide part way, so the final position is set here.
    legion->setPosition(0, 0);
    legion->release();
    UiMgr::EnableTouch();
}

void LegionLayer::onExit() {
    // The delegate's callback may drop references to the layer, so it is held until the base class
    // has finished.
    kv::RefPtr<LegionLayer> keep(this);
    resetDrag();
    finishLeaving(true);
    kv::Layer::onExit();
}

// --- touches

kv::Vec2 LegionLayer::localPoint(const kv::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

void LegionLayer::resetDrag() {
    dragged_ = nullptr;
    dragging_ = false;
}

bool LegionLayer::onTouchBegan(kv::Touch* touch) {
    // A touch that begins during a drag cancels it and sends the dragged legion off the field. The
    // drag state is cleared first, so later moves of the first finger no longer pull the legion
    // during its glide.
    if (dragging_) {
        CLegion* legion = dragged_;
        resetDrag();
        checkLegionOut(legion);
        return false;
    }
    if (touch->getId() != 0) return false;
    const kv::Vec2 p = localPoint(touch);
    for (CLegion* legion : legions_) {
        if (!legion->isVisible() || legion->getParent() != this) continue;
        kv::Rect r = legion->getBgRect();
        // The background rectangle is relative to the legion, so it is shifted by the legion's
        // position to compare with the touch in layer coordinates.
        r.origin = r.origin + legion->getPosition();
        if (!r.containsPoint(p)) continue;
        // A swap glide still running would pull against the finger.
        legion->stopAllActions();
        reorderChild(legion, kDragZOrder);
        legionStart_ = legion->getPosition();
        touchStart_ = p;
        dragged_ = legion;
        dragging_ = true;
        return true;
    }
    return false;
}

void LegionLayer::onTouchMoved(kv::Touch* touch) {
    if (!dragging_ || !dragged_) return;
    // Moving by the finger's offset keeps the grabbed point under it: a legion at (400, 300)
    // touched at (410, 320) goes to (440, 310) when the finger reaches (450, 330).
    dragged_->setPosition(legionStart_ + (localPoint(touch) - touchStart_));
}

void LegionLayer::onTouchEnded(kv::Touch* touch) {
    if (!dragging_ || !dragged_) return resetDrag();
    // The last touch point is applied first, because the target slot is found from the legion's
    // position.
    onTouchMoved(touch);
    kv::RefPtr<CLegion> legion(dragged_);
    resetDrag();
    if (isRoomFreeFor(legion.get())) {
        // A drop out of reach of every slot gives no target, so arrangeLegion frees the old slot
        // and sends the legion off.
        arrangeLegion(legion.get(), checkSlot(legion.get()), -1, false, kSwapSeconds);
    } else {
        checkLegionOut(legion.get());
    }
}

// A cancelled drag takes the legion off the field; it does not go back to the slot it came from.
void LegionLayer::onTouchCancelled(kv::Touch* touch) {
    (void)touch;
    if (dragging_ && dragged_) {
        CLegion* legion = dragged_;
        resetDrag();
        checkLegionOut(legion);
        return;
    }
    resetDrag();
}
