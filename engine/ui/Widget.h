#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/WidgetTypes.h"

namespace kv {
class Touch;
}

namespace kv::ui {

// The base of every widget: a scene node that takes touches from a UILayer.
//
// A widget is a Node, so its children may be widgets or plain nodes (plain nodes draw with the
// widget and take no touches). Its content size is the widget size; hit tests use the content
// rectangle, cut by every clipping ancestor. Colour and opacity cascade to the children by
// default. The widget z-order is the node's local z-order. Children of the image and text kinds
// are positioned relative to the widget's anchor point; children of panels relative to the
// panel's lower-left corner (as layouts place them).
//
// Touches: a touch-enabled widget that is hit receives Began, then Moved while the finger moves,
// then Ended (released inside) or Canceled (released outside, or taken away). `touchEnabled`
// concerns this widget alone; `enabled` false shuts off the whole subtree. Listeners run in the
// order they were added and may remove the widget (it is kept alive until they return).
//
// Destroy listener: runs once, when the widget is cleaned up (removal with cleanup, of the widget
// or of an ancestor), while the widget is still whole.
class Widget : public Node {
public:
    static Widget* create();
    Widget();
    ~Widget() override;

    // --- identity and order
    void setActionTag(int tag) { actionTag_ = tag; }
    int getActionTag() const { return actionTag_; }
    void setWidgetZOrder(int z) { setLocalZOrder(z); }
    int getWidgetZOrder() const { return getLocalZOrder(); }
    // The class name scripts see this widget as.
    virtual const char* scriptTypeName() const { return "kv::ui::Widget"; }

    // --- size (the content size). The size asked for is kept; kinds that show an image or a
    // text may take their picture's size instead (see each kind).
    void setSize(const Size& size) { setContentSize(size); }
    const Size& getSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    // Children of a widget sit around its anchor point (around its picture); containers
    // (Panel and its kinds) place theirs from their lower-left corner instead.
    void setAnchorPoint(const Vec2& anchor) override;
    bool hasRequestedSize() const { return hasRequestedSize_; }
    const Size& getRequestedSize() const { return requestedSize_; }
    // This widget's rectangle in world space.
    Rect getWorldRect() const;

    // --- state
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // false shows the disabled look; true goes back to the normal look.
    void setBright(bool bright);
    bool isBright() const { return state_ != WidgetState::Disabled; }
    void setState(WidgetState state);
    WidgetState getState() const { return state_; }
    // What is shown: disabled wins, then pressed (the set state, or a finger on the widget).
    WidgetState getDisplayState() const;
    // An exclusive widget keeps touches that land on it from everything behind it, even where
    // none of its children takes them.
    void setExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool isExclusive() const { return exclusive_; }
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    virtual bool isClippingEnabled() const { return false; }
    // With clipping on, the subtree is cut to the content rectangle.
    bool pushClip(DrawSink& sink, NodeVisitor& walker, const DrawState& state) override;

    // --- touches
    // Inside the content rectangle and inside every clipping ancestor.
    bool hitTest(const Vec2& worldPoint) const;
    const Vec2& getTouchStartPos() const { return touchStart_; }
    const Vec2& getTouchMovePos() const { return touchMove_; }
    const Vec2& getTouchEndPos() const { return touchEnd_; }
    bool isHighlighted() const { return highlighted_; }
    // With long press on, holding the finger `seconds` reports LongPressBegan, and the release
    // then reports LongPressEnded instead of Ended or Canceled.
    void setLongPressEnabled(bool enabled, float seconds = 0.5f);
    bool isLongPressEnabled() const { return longPressEnabled_; }
    void setScrollShare(ScrollShare share) { scrollShare_ = share; }
    ScrollShare getScrollShare() const { return scrollShare_; }

    using TouchListener = std::function<void(Widget*, TouchEventType)>;
    using EventListener = std::function<void(Widget*)>;
    // Returns an id for removeTouchEventListener.
    int addTouchEventListener(TouchListener fn);
    // Only events of one type.
    int addTouchEventListener(TouchEventType type, EventListener fn);
    void removeTouchEventListener(int id);
    void removeAllTouchEventListeners();
    // Script handlers (handles of the installed ScriptCallbacks), released when the widget dies. A
    // touch handler is called with (widget, event type); the tap handler with (widget) on Ended.
    void addScriptTouchHandler(int handler);
    void setScriptTapHandler(int handler);  // releases the previous one; 0 clears
    int getScriptTapHandler() const { return scriptTap_; }

    void setDestroyListener(EventListener fn) { destroyListener_ = std::move(fn); }

    // --- tree
    // Depth-first, in child order, this widget excluded; null when none.
    Widget* findChildByName(const std::string& name) const;
    Widget* findChildByTag(int tag) const;
    // The widget children (not the pictures, not plain nodes), in draw order.
    virtual std::vector<Widget*> getWidgetChildren() const;
    // Keeps the pictures of the widget; everything else goes.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Node::addChild;

    // --- called by UILayer (and by containers for their own touches)
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Scroll containers (scroll views, page views) watch the touches of their descendants:
    // return true from a Moved phase to take the touch over.
    virtual bool isScrollContainer() const { return false; }
    virtual bool interceptChildTouch(TouchPhase phase, Widget* sender, Touch* touch) {
        (void)phase;
        (void)sender;
        (void)touch;
        return false;
    }

    void cleanup() override;

protected:
    // The widget's own pictures: drawn under every child, kept by removeAllChildren, not listed
    // as widget children. They are plain children added past any override of addChild.
    static constexpr int kRendererZ = -(1 << 30);
    void addRenderer(Node* node, int zOffset = 0);
    void removeRenderer(Node* node);
    bool isRenderer(const Node* node) const;

    // The size the widget takes (the requested one here); kinds call applySize when the
    // inputs of their choice change.
    virtual Size fittedSize() const { return requestedSize_; }
    void applySize();
    // The centre of the content box in children space (where pictures are placed).
    Vec2 contentCentre() const;

    // Hooks for the kinds.
    virtual void onSizeChanged() {}
    virtual void onStateChanged() {}
    virtual void onFlipChanged() {}

    void dispatchTouchEvent(TouchEventType type);
    void setHighlighted(bool highlighted);

private:
    struct Listener {
        int id;
        bool filtered;
        TouchEventType type;
        TouchListener fn;
    };
    void fireDestroyListener();
    void onLongPress();

    Size requestedSize_;
    bool hasRequestedSize_ = false;
    int actionTag_ = 0;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool exclusive_ = false;
    bool flipX_ = false, flipY_ = false;
    WidgetState state_ = WidgetState::Normal;
    bool highlighted_ = false;
    ScrollShare scrollShare_ = ScrollShare::Intercept;

    Vec2 touchStart_, touchMove_, touchEnd_;
    bool longPressEnabled_ = false;
    float longPressSeconds_ = 0.5f;
    bool longPressFired_ = false;

    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    std::vector<int> scriptTouchHandlers_;
    int scriptTap_ = 0;
    EventListener destroyListener_;
    bool destroyFired_ = false;
    // The pictures (children, owned through the tree). Kinds have a few: they sit inline, and
    // only more than that spill into the vector.
    static constexpr size_t kInlineRenderers = 6;
    std::array<Node*, kInlineRenderers> renderers_{};
    size_t rendererCount_ = 0;
    std::vector<Node*> moreRenderers_;
};

}  // namespace kv::ui
