#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

class CLegion;

// The formation field's nine slots (index = 3 x column + row, as on the battle field). Their
// centres are calcLegionPosByIndex (Classes/battle/BattleGrid.h): the art is made for 960 x 640
// and centred in larger windows.
constexpr int kFormationSlots = 9;
// A drop farther than this from every slot centre lands on no slot.
constexpr float kSlotReach = 158.0f;

// Draw order of a legion standing on slot `index` (-1 off the grid): front rows over back ones.
int calcZOrderByIndex(int index);
// `point` moved back by the centring shift of a window of that size (into 960 x 640).
kv::Vec2 shiftLegionPosition(const kv::Vec2& point, const kv::Size& window);
// The slot whose centre is nearest to `point` (the lower index on a tie), or -1 when even that
// one is farther than kSlotReach.
int calcNearestPosIndex(const kv::Vec2& point, const kv::Size& window);
int calcNearestPosIndex(const kv::Vec2& point);

// What the field tells the formation panel, in this order of declaration.
class LegionFieldEventDelegate {
public:
    virtual ~LegionFieldEventDelegate() = default;
    // The number of legions on the slots changed (or may have).
    virtual void battlerCountChanged(int count) = 0;
    // The legion left the field (its hero goes back to the list).
    virtual void legionOffShow(CLegion* legion) = 0;
    // The legion came onto a slot.
    virtual void legionOnShow(CLegion* legion) = 0;
};

// The field of the formation screen: every hero's legion lives here (hidden while its hero is
// in the list); nine slots say which stand on the field. A drag that starts on a shown legion
// moves it between slots or off the field. Touches: priority -128, single touches, swallowing
// the ones it claims.
class LegionLayer : public kv::Layer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kDragZOrder = 100;
    static constexpr int kLeavingZOrder = 90;
    static constexpr float kSwapSeconds = 0.1f;
    static constexpr float kLeaveSeconds = 0.1f;

    static LegionLayer* create();
    ~LegionLayer() override;

    // A legion of the layer (retained until the layer dies); it starts off the field.
    void addSub(CLegion* legion);
    const std::vector<CLegion*>& getLegions() const { return legions_; }
    // The most legions allowed on the field (1 when made).
    void setRoomMax(int n) { roomMax_ = n; }
    int getRoomMax() const { return roomMax_; }
    void setEventDelegate(LegionFieldEventDelegate* delegate) { delegate_ = delegate; }
    LegionFieldEventDelegate* getEventDelegate() const { return delegate_; }
    // Legion-on events are held back until this is called (the preset line-up is quiet).
    void openLegionOnEvent() { quiet_ = false; }
    bool isQuiet() const { return quiet_; }

    // The slot the legion stands on, or -1.
    int checkSlot(const CLegion* legion) const;
    CLegion* getSlotLegion(int slot) const;
    int findFirstFree() const;
    int getCurrentActiveCount() const;
    // The hero id on each slot, 0 for an empty one.
    void getLegionsMapping(int out[kFormationSlots]) const;
    // Whether the legion may come onto the field where it stands now: below the room limit, or
    // at it when the nearest slot holds another legion (which the drop replaces).
    bool isRoomFreeFor(const CLegion* legion) const;

    // Puts the legion on slot `index` (or, for -1, the first free slot with `findFree`, else
    // the slot nearest to where it stands) coming from slot `from` (-1: from off the field),
    // moving there in `duration` seconds. An occupant is taken off (from -1) or swapped onto
    // `from`. False, with the legion taken off, when there is no such slot or `index` is
    // taken.
    bool arrangeLegion(CLegion* legion, int from, int index, bool findFree, float duration);
    // A new legion dropped where it stands: true when it is on a slot afterwards; a full field
    // refuses it with a prompt.
    bool checkLegionIn(CLegion* legion, bool findFree, float duration);
    // The stored line-up: the legion onto slot `index` at once.
    bool checkLegionInPreset(CLegion* legion, int index);
    // Takes the legion off the field (its slot, if any, becomes free).
    void checkLegionOut(CLegion* legion);
    // The taking-off: the legion glides to (0, 0) with touch dispatch off meanwhile, then is
    // hidden by the legion-off event.
    void preTurnLightOff(CLegion* legion);
    CLegion* getLeavingLegion() const { return leaving_; }

    bool isDragging() const { return dragging_; }
    CLegion* getDraggedLegion() const { return dragged_; }

    bool onTouchBegan(kv::Touch* touch) override;
    void onTouchMoved(kv::Touch* touch) override;
    void onTouchEnded(kv::Touch* touch) override;
    void onTouchCancelled(kv::Touch* touch) override;
    void onExit() override;

private:
    LegionLayer() = default;
    bool init();
    kv::Vec2 localPoint(const kv::Touch* touch) const;
    int nearestSlot(const CLegion* legion) const;
    void resetZOrders();
    void moveTo(CLegion* legion, const kv::Vec2& to, float duration);
    // `early`: before its glide ended (the glide is stopped).
    void finishLeaving(bool early);
    void resetDrag();
    void sendCount();

    CLegion* slots_[kFormationSlots] = {};
    std::vector<CLegion*> legions_;  // each retained
    int roomMax_ = 1;
    LegionFieldEventDelegate* delegate_ = nullptr;
    CLegion* dragged_ = nullptr;
    bool dragging_ = false;
    kv::Vec2 touchStart_;
    kv::Vec2 legionStart_;
    CLegion* leaving_ = nullptr;  // retained while it glides off
    bool quiet_ = true;
};
