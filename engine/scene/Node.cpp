/*
 * Keeps a tree of retained nodes in drawing order and carries transforms, colour, opacity and
 * lifecycle calls down it. Setters only mark the cached transform dirty, and the next query or
 * drawing walk rebuilds it. Colour and opacity are instead pushed to the children at once, so
 * drawing reads finished values. Adding to a running parent enters the child, and removing a
 * running child exits it before the link is cut. Timers and actions live in the Director's
 * scheduler and action manager, keyed by node address, so each node pauses, resumes and finally
 * removes its own entries there.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/log/Log.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/scene/SlabPool.h"

namespace kv {

namespace {
// Shared by all nodes and taken without a lock, so insertions must stay on one thread. It starts
// at 1, which leaves an arrival of 0 for a node that was never inserted.
uint64_t g_nextArrival = 1;

// Copies the children (retained) so hooks may change the tree while we walk it.
class ChildSnapshot {
public:
    // The extra reference keeps a node valid even if a hook removes it from the tree during the
    // walk. It may then have another parent or none, which is why the lifecycle walks test parent_
    // before each call.
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    // A copied snapshot would hold the same pointers without retaining them, and both destructors
    // would release them.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};
}  // namespace

Scheduler& Node::scheduler() {
    return Director::instance().getScheduler();
}
ActionManager& Node::actionManager() {
    return Director::instance().getActionManager();
}

Node* Node::create() {
    return makeAutoreleased<Node>();
}

namespace {
// Nodes come one cache line apart at least: a walk reads one line of a node that did not move.
SlabPool& nodeSlabs() {
    // Never destroyed: nodes held by other process-wide objects are freed during exit.
    static SlabPool* slabs = new SlabPool(64);
    return *slabs;
}
}  // namespace

// Subclasses inherit this operator, so size is that of the class being created and not always
// sizeof(Node).
void* Node::operator new(std::size_t size) {
#if KV_SLABS
    return nodeSlabs().allocate(size);
#else
    return ::operator new(size);
#endif
}

// Because the destructor is virtual, size is that of the object's real class even when deleting
// through a Node pointer. The block therefore goes back with the size it was allocated with.
void Node::operator delete(void* p, std::size_t size) {
#if KV_SLABS
    nodeSlabs().release(p, size);
#else
    (void)size;
    ::operator delete(p);
#endif
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive its parent if someone else retains it, so its back pointer is cleared
    // before the parent's reference is given up.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    // The scheduler and the action manager know this node by address, and the update callback
    // captures it raw. Entries left behind would refer to a dead object.
    scheduler().unscheduleAllForTarget(this);
    actionManager().removeAllActionsFromTarget(this);
}

// --- geometry

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor is a fraction of the size, so a resize moves the anchor offset inside the
    // transform even though position and scale stay the same.
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setUserObject(Ref* object) {
    // Retaining first makes it harmless to set the object that is already held: releasing first
    // could destroy it before it is stored again.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// --- colour and opacity

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    // Only a cascading parent dims its children; otherwise 255 stands for full opacity and the
    // node shows its own value.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

// Every change of a shown value, or of what a node passes to its children, comes through the
// two updates below, so the children of a cascading node always follow what it shows: when that
// stays the same, there is nothing to pass on.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down:
    // 128 under a parent showing 128 gives 16384 / 255 = 64.
    auto shown = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    if (shown == displayedOpacity_) return;
    displayedOpacity_ = shown;
    if (!cascadeOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                           : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    Color3B shown(static_cast<uint8_t>(realColor_.r * parentColor.r / 255),
                  static_cast<uint8_t>(realColor_.g * parentColor.g / 255),
                  static_cast<uint8_t>(realColor_.b * parentColor.b / 255));
    if (shown == displayedColor_) return;
    displayedColor_ = shown;
    if (!cascadeColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    // Switching the cascade off passes 255, which returns the children to their own opacity;
    // switching it on applies the value shown now.
    uint8_t passed = enabled ? displayedOpacity_ : 255;
    for (Node* child : children_) child->updateDisplayedOpacity(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    Color3B passed = enabled ? displayedColor_ : Color3B::WHITE;
    for (Node* child : children_) child->updateDisplayedColor(passed);
}

// --- tree

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node: addChild with a null child ignored");
        return;
    }
    // Passing the child's current tag lets all overloads share the tag version, with its checks,
    // without changing the tag.
    addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        log("Node: addChild with a null child ignored");
        return;
    }
    child->name_ = name;
    addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node: addChild with a null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node: addChild of a node that already has a parent ignored");
        return;
    }
    // Starting at this node also catches adding a node to itself. A cycle would make the upward
    // transform loops and the downward walks run forever.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node: addChild of the node itself or an ancestor ignored");
            return;
        }
    }
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, localZOrder);
    // The inherited values are applied before the enter hooks run, so onEnter already sees the
    // displayed colour and opacity the child will have here.
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    // The parent's own enter calls have already gone past, so a late child must be caught up here.
    // The second call is made only if the parent has finished its transition; otherwise the
    // parent's later walk delivers it.
    if (running_) {
        child->onEnter();
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    child->localZ_ = localZOrder;
    child->arrival_ = g_nextArrival++;
    // Most nodes have a few children: one allocation instead of growing 1, 2, 4.
    if (children_.capacity() == 0) children_.reserve(4);
    // upper_bound finds the place after all equal z-orders: inserting 0 into 0, 0, 1 lands at
    // index 2. It needs a sorted list, so a listed child's localZ_ must change only through
    // reorderChild.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->localZ_; });
    children_.insert(pos, child);
}

Node* Node::getChildByTag(int tag) const {
    // Children are searched in z-order and the first match wins. Untagged nodes hold -1, so asking
    // for -1 finds the first of those.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Holds the child through its own exit hooks, which may drop the parent's reference.
    RefPtr<Node> keep(child);
    // The exit calls come before the parent link is cut, so the hooks can still reach the parent.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may already have detached it.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A nested removal has then already erased the child and released the parent's reference;
    // going on would release it twice. The search must follow the hooks because they can shift the
    // list.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    // Undoes what the parent passed down, so a node without a parent shows its own opacity and
    // colour again.
    if (cascadeOpacity_) child->updateDisplayedOpacity(255);
    if (cascadeColor_) child->updateDisplayedColor(Color3B::WHITE);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // Emptying the list first means a hook that removes a sibling finds nothing to erase, so the
    // reference is released only once, below. Children that a hook adds go into the fresh list and
    // stay.
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        if (cascadeOpacity_) child->updateDisplayedOpacity(255);
        if (cascadeColor_) child->updateDisplayedColor(Color3B::WHITE);
    }
    // Released only after every child has exited, so one child's hooks can still use its siblings.
    for (Node* child : old) child->release();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // The parent link can still be set while removeAllChildrenWithCleanup holds the child in its
    // own list; the z-order is then left alone.
    if (it == children_.end()) return;
    // Erasing before insertChild keeps the rest sorted while the z-order changes. The parent's
    // reference simply carries over, so nothing is retained or released.
    children_.erase(it);
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZ_ = z;
}

// --- lifecycle

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are entered: a child added by a hook is then entered by addChild.
    // The snapshot does not contain it, and the running_ test skips a child that was taken out and
    // added back meanwhile.
    running_ = true;
    resume();
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk so that a child added by a hook gets this call from addChild.
    transitionFinished_ = true;
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes())
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes())
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child that a hook adds now is not entered.
    running_ = false;
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes())
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) child->cleanup();
}

// --- scheduling

void Node::scheduleUpdateWithPriority(int priority) {
    // A node that is not running registers its update paused, and onEnter resumes it. The same
    // flag is passed for timers and actions below.
    scheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(SchedulerFunc fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SchedulerFunc fn, float delay, const std::string& key) {
    // Interval 0 and repeat 0 leave the delay as the only wait before the single call.
    scheduler().schedule(std::move(fn), this, key, 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

// --- actions

Action* Node::runAction(Action* action) {
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- transforms

const AffineTransform& Node::getNodeToParentTransform() const {
    // The cache is mutable so that const queries can fill it. The returned reference points at it,
    // so a later rebuild changes what a caller sees through it.
    if (!transformDirty_) return transform_;
    Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Adding the anchor offset puts the lower-left corner at the position when scale is 1 and
    // rotation 0. Scale and rotation still pivot on the anchor point.
    if (ignoreAnchor_) {
        x += ap.x;
        y += ap.y;
    }
    float cs = 1, sn = 0;
    // An unrotated node skips the trigonometry and keeps cosine 1 and sine 0.
    if (rotation_ != 0) {
        AffineTransform r = AffineTransform::rotationDegrees(rotation_);
        cs = r.a;
        sn = r.b;
    }
    // translate(position) * rotate * scale * translate(-anchor)
    transform_.a = cs * scaleX_;
    transform_.b = sn * scaleX_;
    transform_.c = -sn * scaleY_;
    transform_.d = cs * scaleY_;
    // Chosen so that the anchor point lands exactly on x, y. With size 100 by 50, anchor 0.5, 0.5,
    // scale 2 and position 10, 20, tx is 10 - 2 * 50 = -90 and ty is 20 - 2 * 25 = -30; the point
    // 50, 25 then maps to 10, 20.
    transform_.tx = x - transform_.a * ap.x - transform_.c * ap.y;
    transform_.ty = y - transform_.b * ap.x - transform_.d * ap.y;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The offset is in the parent's own space, so it goes in before the parent's transform.
        // For a parent of 100 by 50 anchored at its centre, a child at 0, 0 sits at 50, 25.
        if (p->childrenAtAnchor_) {
            Vec2 o = p->getChildrenOrigin();
            t = t.then(AffineTransform::translation(o.x, o.y));
        }
        t = t.then(p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getChildrenToWorldTransform() const {
    Vec2 o = getChildrenOrigin();
    return AffineTransform::translation(o.x, o.y).then(getNodeToWorldTransform());
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor offset is subtracted after conversion, in unscaled node units, so the anchor
    // point itself gives 0, 0.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives 0, 0, which callers cannot tell from a touch at the node's origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // Covers this node's content box only; children reaching outside it do not enlarge it.
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- drawing

namespace {
// A walk reads a node's first cache line, and its second when the node moved. Asking for the
// first some siblings ahead lets the loads overlap instead of waiting one after another (a node
// takes about as long to visit as a twentieth of a load from memory on a busy machine); by the
// time the walk is nearer, that line says whether the second one is needed too.
constexpr size_t kPrefetchAhead = 24;
// Must be smaller than kPrefetchAhead: the dirty flag is read from a line requested 24 - 8 = 16
// siblings earlier.
constexpr size_t kPrefetchNear = 8;
}  // namespace

void Node::visit(NodeVisitor& visitor) {
    // Starting below the root still needs the ancestors' transforms, but their visibility and
    // clips are not consulted.
    AffineTransform parent = parent_ ? parent_->getChildrenToWorldTransform() : AffineTransform();
    visit(visitor, parent, 1.0f);
}

void Node::visit(NodeVisitor& visitor, const AffineTransform& parentToWorld, float alpha) {
    if (!visible_) return;
    DrawState state{getNodeToParentTransform().then(parentToWorld), alpha};
    // A refusal skips the node, its whole subtree and the matching leave call.
    if (!visitor.enter(*this, state)) return;
    AffineTransform childrenToWorld = state.toWorld;
    if (childrenAtAnchor_) {
        Vec2 o = getChildrenOrigin();
        childrenToWorld = AffineTransform::translation(o.x, o.y).then(state.toWorld);
    }
    // The count is read once and the list is walked in place without a snapshot, so nothing called
    // during the walk may add, remove or reorder this node's children.
    size_t i = 0, n = children_.size();
    for (size_t k = 0; k < n && k < kPrefetchAhead; ++k) __builtin_prefetch(children_[k]);
    // Also the children's array of the sibling after next and the first children of the next
    // one, whose first lines are in by then: a walk going down into a subtree finds them there.
    const auto ahead = [&](size_t at) {
        // The loop above requested siblings 0 to 23, so visiting sibling 0 asks for 24, sibling 1
        // for 25, and so on.
        if (at + kPrefetchAhead < n) __builtin_prefetch(children_[at + kPrefetchAhead]);
        if (at + kPrefetchNear < n && children_[at + kPrefetchNear]->transformDirty_)
            __builtin_prefetch(reinterpret_cast<const char*>(children_[at + kPrefetchNear]) + 64);
        if (at + 2 < n && !children_[at + 2]->children_.empty())
            __builtin_prefetch(children_[at + 2]->children_.data());
        if (at + 1 < n) {
            const std::vector<Node*>& next = children_[at + 1]->children_;
            for (size_t k = 0; k < next.size() && k < 4; ++k) __builtin_prefetch(next[k]);
        }
    };
    // Children with a negative z-order are drawn behind the node itself. The sorted list lets one
    // index split them from the rest, which the second loop picks up where this one stops.
    for (; i < n && children_[i]->localZ_ < 0; ++i) {
        ahead(i);
        children_[i]->visit(visitor, childrenToWorld, alpha);
    }
    visitor.draw(*this, state);
    for (; i < n; ++i) {
        ahead(i);
        children_[i]->visit(visitor, childrenToWorld, alpha);
    }
    visitor.leave(*this, state);
}

void Node::draw(DrawSink& sink, const DrawState& state) {
    (void)sink;
    (void)state;
}

bool Node::pushClip(DrawSink& sink, NodeVisitor& walker, const DrawState& state) {
    (void)sink;
    (void)walker;
    (void)state;
    return false;
}

}  // namespace kv
