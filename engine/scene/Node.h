#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scheduler/Scheduler.h"

namespace kv {

class Action;
class ActionManager;
class DrawSink;
class NodeVisitor;
class Touch;
struct DrawState;

// A node of the scene graph.
//
// Geometry: `position` is where the anchor point sits in the parent's space; scale and rotation
// (degrees, clockwise) apply around the anchor point. The anchor is a fraction of the content
// size. Children are kept sorted by local z-order; equal z-orders keep their order of arrival.
//
// Lifecycle: a node is "running" while it belongs to the running scene; onEnter/onExit tell it
// (and pause/resume its timers and actions). cleanup() stops its actions and timers for good;
// the remove functions call it unless told otherwise.
//
// Children are retained by their parent. Create nodes with `create()` (autoreleased).
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;

    // Nodes come and go by the hundreds as panels open and close, and a frame walks them all:
    // they live in slabs (SlabPool) in the order they were made, except in sanitizer builds.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // --- geometry
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Scenes and layers: position places the lower-left corner, not the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // --- identity and user slots
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* object);  // retained
    Ref* getUserObject() const { return userObject_; }

    // --- colour and opacity. The displayed values include the parent's when the parent
    // cascades them.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- tree
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    void addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }
    void addChild(Node* child, int localZOrder);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Room for `n` children in all, for a caller about to add many.
    void reserveChildren(size_t n) { children_.reserve(n); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child behind the children of its new z-order (it arrives again).
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setZOrder(int z) { setLocalZOrder(z); }
    int getZOrder() const { return localZ_; }
    uint64_t getOrderOfArrival() const { return arrival_; }

    // --- lifecycle (overrides call the base first)
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and timers of this node and its subtree.
    virtual void cleanup();

    // --- per-frame update and timers (keyed by name)
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void schedule(SchedulerFunc fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(SchedulerFunc fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();  // timers and the update
    // Pauses (resumes) the timers, update and actions of this node only.
    void pause();
    void resume();

    // --- actions (the node must be running for them to advance)
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- frame animation hook: sprites show the frames an Animate hands them.
    virtual void setDisplayFrameForAnimation(Ref* frame) { (void)frame; }
    virtual Ref* getDisplayFrameForAnimation() const { return nullptr; }

    // --- transforms. "World" is the space of the root (the scene, in design units).
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // Where the children's coordinates start in this node's space: the lower-left corner of the
    // content box, or the anchor point for nodes that place their children around it (the
    // image widgets). Children's positions and bounding boxes are in this children space.
    Vec2 getChildrenOrigin() const { return childrenAtAnchor_ ? getAnchorPointInPoints() : Vec2(); }
    AffineTransform getChildrenToWorldTransform() const;
    bool isChildrenAtAnchor() const { return childrenAtAnchor_; }
    Rect boundingBox() const { return getBoundingBox(); }

    // --- drawing walk (see NodeVisitor) and drawing (see DrawSink)
    void visit(NodeVisitor& visitor);
    virtual void visit(NodeVisitor& visitor, const AffineTransform& parentToWorld, float alpha);
    // Emits what this node itself shows onto `sink` (the children draw themselves); a plain
    // node shows nothing. `state` maps node space to the world and carries the walk's alpha.
    virtual void draw(DrawSink& sink, const DrawState& state);
    // Clips the subtree: pushes one clip onto `sink` and returns true (the walk pops it after
    // the subtree), or pushes nothing and returns false. A stencil is drawn through `walker`.
    virtual bool pushClip(DrawSink& sink, NodeVisitor& walker, const DrawState& state);

    static Scheduler& scheduler();
    static ActionManager& actionManager();

protected:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }
    void setChildrenAtAnchor(bool atAnchor) { childrenAtAnchor_ = atAnchor; }

private:
    // A node starts on a cache line (SlabPool). The walk of a node that did not move reads its
    // first line only: visibility, the cached transform, the children, z-order and the shown
    // opacity (the first fields fill Ref's tail). The second holds what the transform is made
    // of, which actions write and a walk reads when it is dirty; the rest is cold.
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    bool childrenAtAnchor_ = false;
    int localZ_ = 0;
    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    mutable AffineTransform transform_;
    std::vector<Node*> children_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    Color3B realColor_, displayedColor_;
    int tag_ = -1;
    Node* parent_ = nullptr;

    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
    uint64_t arrival_ = 0;
    bool running_ = false;
    bool transitionFinished_ = false;
};

}  // namespace kv
