/*
 * Gives widgets their size, touch state, listeners and renderer children. applySize() takes the
 * size from fittedSize() and then lets onSizeChanged() lay things out; state and highlight setters
 * call onStateChanged() only when their value differs. The touch methods follow highlight and long
 * press and pass the outcome to dispatchTouchEvent(), which runs native listeners before script
 * handlers. Renderers are ordinary child nodes that are also recorded in a fixed array with an
 * overflow list, so that getWidgetChildren() and removeAllChildrenWithCleanup() can leave them
 * out.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/ui/ScriptCallbacks.h"

namespace kv::ui {

namespace {
// One fixed key for the long-press timer, so that later touch events can unschedule it.
const char* kLongPressKey = "kv.ui.longpress";

void releaseHandler(int handler) {
    if (!handler) return;
    if (ScriptCallbacks* callbacks = ScriptCallbacks::installed()) callbacks->release(handler);
}
}  // namespace

Widget* Widget::create() {
    return makeAutoreleased<Widget>();
}

Widget::Widget() {
    setChildrenAtAnchor(true);
    // The base version is named because this class's own also runs onSizeChanged(), too early
    // during construction.
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Widget::~Widget() {
    // Script handlers given to the widget are its own to release.
    for (int h : scriptTouchHandlers_) releaseHandler(h);
    releaseHandler(scriptTap_);
}

void Widget::setContentSize(const Size& size) {
    requestedSize_ = size;
    // Lets fittedSize() tell a size that was asked for from none at all.
    hasRequestedSize_ = true;
    applySize();
}

void Widget::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    onSizeChanged();  // pictures follow the children origin
}

Vec2 Widget::contentCentre() const {
    const Size& s = getContentSize();
    // Children are placed relative to the children origin, so it is subtracted: a 100x40 widget
    // with its origin at (50, 20) gives (0, 0).
    return Vec2(s.width / 2, s.height / 2) - getChildrenOrigin();
}

void Widget::applySize() {
    Node::setContentSize(fittedSize());
    // Runs even when the size stays the same, so new content of equal size is laid out too.
    onSizeChanged();
}

Rect Widget::getWorldRect() const {
    const Size& s = getContentSize();
    return getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}

// --- state

void Widget::setBright(bool bright) {
    if (bright == isBright()) return;
    setState(bright ? WidgetState::Normal : WidgetState::Disabled);
}

void Widget::setState(WidgetState state) {
    if (state_ == state) return;
    state_ = state;
    onStateChanged();
}

WidgetState Widget::getDisplayState() const {
    // Disabled outranks a touch highlight; the highlight shows as Pressed without changing state_.
    if (state_ == WidgetState::Disabled) return WidgetState::Disabled;
    if (state_ == WidgetState::Pressed || highlighted_) return WidgetState::Pressed;
    return WidgetState::Normal;
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onStateChanged();
}

void Widget::setFlipX(bool flip) {
    if (flipX_ == flip) return;
    flipX_ = flip;
    onFlipChanged();
}

void Widget::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    onFlipChanged();
}

// --- touches

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint))) return false;
    // A point on the widget may still be cut off by a clipping ancestor, so each of those must
    // contain it as well.
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (!w || !w->isClippingEnabled()) continue;
        const Size& ps = w->getContentSize();
        if (!Rect(0, 0, ps.width, ps.height).containsPoint(w->convertToNodeSpace(worldPoint)))
            return false;
    }
    return true;
}

void Widget::setLongPressEnabled(bool enabled, float seconds) {
    longPressEnabled_ = enabled;
    // Zero or a negative time falls back to half a second.
    longPressSeconds_ = seconds > 0 ? seconds : 0.5f;
    if (!enabled) unschedule(kLongPressKey);
}

int Widget::addTouchEventListener(TouchListener fn) {
    int id = nextListenerId_++;
    listeners_.push_back({id, false, TouchEventType::Began, std::move(fn)});
    return id;
}

int Widget::addTouchEventListener(TouchEventType type, EventListener fn) {
    int id = nextListenerId_++;
    // The wrapper lets both kinds of listener share one list; the flag makes dispatchTouchEvent()
    // compare the type.
    listeners_.push_back(
        {id, true, type, [fn = std::move(fn)](Widget* w, TouchEventType) { fn(w); }});
    return id;
}

void Widget::removeTouchEventListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void Widget::removeAllTouchEventListeners() {
    listeners_.clear();
}

void Widget::addScriptTouchHandler(int handler) {
    if (handler) scriptTouchHandlers_.push_back(handler);
}

void Widget::setScriptTapHandler(int handler) {
    // Setting the same handler again must not release it, as it stays in use.
    if (scriptTap_ == handler) return;
    releaseHandler(scriptTap_);
    scriptTap_ = handler;
}

void Widget::dispatchTouchEvent(TouchEventType type) {
    // A listener may drop the last other reference to the widget.
    RefPtr<Widget> keep(this);
    // A copy: listeners may add or remove listeners.
    std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        if (l.filtered && l.type != type) continue;
        // Skip listeners removed by an earlier one.
        bool live = std::any_of(listeners_.begin(), listeners_.end(),
                                [&](const Listener& x) { return x.id == l.id; });
        if (live) l.fn(this, type);
    }
    if (scriptTouchHandlers_.empty() && !(scriptTap_ && type == TouchEventType::Ended)) return;
    ScriptCallbacks* callbacks = ScriptCallbacks::installed();
    if (!callbacks) return;
    ScriptSender self(this, scriptTypeName());
    std::vector<int> scripts = scriptTouchHandlers_;
    for (int h : scripts) callbacks->call(h, self, static_cast<int>(type));
    // Checked again, since a handler called above may have replaced or cleared the tap handler.
    if (scriptTap_ && type == TouchEventType::Ended) callbacks->call(scriptTap_, self);
}

bool Widget::onTouchBegan(Touch* touch) {
    touchStart_ = touchMove_ = touch->getLocation();
    longPressFired_ = false;
    setHighlighted(true);
    if (longPressEnabled_)
        scheduleOnce([this](float) { onLongPress(); }, longPressSeconds_, kLongPressKey);
    dispatchTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    touchMove_ = touch->getLocation();
    setHighlighted(hitTest(touchMove_));
    dispatchTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    touchEnd_ = touch->getLocation();
    unschedule(kLongPressKey);
    // Tested before the listeners run, since they may move or resize the widget.
    bool inside = hitTest(touchEnd_);
    setHighlighted(false);
    // A long press replaces the tap: its release reports LongPressEnded wherever the finger is,
    // and the tap handler stays silent.
    if (longPressFired_)
        dispatchTouchEvent(TouchEventType::LongPressEnded);
    else
        dispatchTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
    longPressFired_ = false;
}

void Widget::onTouchCancelled(Touch* touch) {
    touchEnd_ = touch->getLocation();
    unschedule(kLongPressKey);
    setHighlighted(false);
    dispatchTouchEvent(longPressFired_ ? TouchEventType::LongPressEnded : TouchEventType::Canceled);
    longPressFired_ = false;
}

void Widget::onLongPress() {
    // The highlight follows the finger, so a timer that runs out while the finger is off the
    // widget starts no long press. It fires once and is not started again for this touch.
    if (!highlighted_) return;
    longPressFired_ = true;
    dispatchTouchEvent(TouchEventType::LongPressBegan);
}

// --- tree

namespace {
// Tests a widget before its own children and goes through plain nodes as well, so widgets below
// them are found. The starting node itself is not tested.
template <class Match>
Widget* findDepthFirst(const Node* node, const Match& match) {
    for (Node* child : node->getChildren()) {
        auto* w = dynamic_cast<Widget*>(child);
        if (w && match(w)) return w;
        if (Widget* found = findDepthFirst(child, match)) return found;
    }
    return nullptr;
}
}  // namespace

Widget* Widget::findChildByName(const std::string& name) const {
    return findDepthFirst(this, [&](const Widget* w) { return w->getName() == name; });
}

Widget* Widget::findChildByTag(int tag) const {
    return findDepthFirst(this, [&](const Widget* w) { return w->getTag() == tag; });
}

std::vector<Widget*> Widget::getWidgetChildren() const {
    std::vector<Widget*> out;
    // A renderer may be a widget too, so the type alone does not decide.
    for (Node* child : getChildren())
        if (auto* w = dynamic_cast<Widget*>(child); w && !isRenderer(child)) out.push_back(w);
    return out;
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // Collected first, as removing a child changes the list being walked.
    std::vector<Node*> doomed;
    for (Node* child : getChildren())
        if (!isRenderer(child)) doomed.push_back(child);
    for (Node* child : doomed) Node::removeChild(child, cleanup);
}

void Widget::addRenderer(Node* node, int zOffset) {
    if (!node) return;
    Node::addChild(node, kRendererZ + zOffset, node->getTag());
    // A node that did not become a child here is not recorded, which keeps the renderer lists in
    // step with the children.
    if (node->getParent() != this) return;
    if (rendererCount_ < kInlineRenderers)
        renderers_[rendererCount_++] = node;
    else
        moreRenderers_.push_back(node);
}

void Widget::removeRenderer(Node* node) {
    auto inlineEnd = renderers_.begin() + static_cast<std::ptrdiff_t>(rendererCount_);
    auto it = std::find(renderers_.begin(), inlineEnd, node);
    if (it != inlineEnd) {
        std::copy(it + 1, inlineEnd, it);  // order of arrival kept
        --rendererCount_;
        // The first overflow entry fills the freed place, so the overflow list holds nodes only
        // while the array is full. With room for three, A, B, C and a waiting D, removing B leaves
        // A, C, D.
        if (!moreRenderers_.empty()) {
            renderers_[rendererCount_++] = moreRenderers_.front();
            moreRenderers_.erase(moreRenderers_.begin());
        }
    } else {
        auto more = std::find(moreRenderers_.begin(), moreRenderers_.end(), node);
        // A node that is not a renderer is left alone, even if it is a child.
        if (more == moreRenderers_.end()) return;
        moreRenderers_.erase(more);
    }
    Node::removeChild(node, true);
}

bool Widget::isRenderer(const Node* node) const {
    auto inlineEnd = renderers_.begin() + static_cast<std::ptrdiff_t>(rendererCount_);
    return std::find(renderers_.begin(), inlineEnd, node) != inlineEnd ||
           std::find(moreRenderers_.begin(), moreRenderers_.end(), node) != moreRenderers_.end();
}

// --- lifecycle

void Widget::cleanup() {
    Node::cleanup();
    fireDestroyListener();
}

void Widget::fireDestroyListener() {
    // The listener gets one chance, even if cleanup() runs again.
    if (destroyFired_) return;
    destroyFired_ = true;
    if (!destroyListener_) return;
    // Moved out before the call, so a listener that sets another one does not replace the function
    // being run.
    EventListener fn = std::move(destroyListener_);
    destroyListener_ = nullptr;
    fn(this);
}

bool Widget::pushClip(DrawSink& sink, NodeVisitor& walker, const DrawState& state) {
    (void)walker;
    if (!isClippingEnabled()) return false;
    const Size& size = getContentSize();
    // All four corners are transformed because a rotated widget clips to a tilted quad. They go
    // row by row, not round the outline.
    const Vec2 corners[4] = {state.toWorld.apply(Vec2(0, 0)),
                             state.toWorld.apply(Vec2(size.width, 0)),
                             state.toWorld.apply(Vec2(0, size.height)),
                             state.toWorld.apply(Vec2(size.width, size.height))};
    sink.pushClipQuad(corners);
    return true;
}

}  // namespace kv::ui
