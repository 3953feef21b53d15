/*
 * Routes each finger to a widget and lets enclosing scroll containers or the scroll focus take a
 * drag over. onTouchBegan() finds the target by a hit walk and stores a Track under the touch's
 * id; later moves work from that Track until endTrack() closes it. Handlers called on the way may
 * reset touches or remove widgets, so the code holds references, copies lists and looks the Track
 * up again. Drags, pinches, the glide in update() and moveFocusBy() move the focus, with
 * clampFocusPosition() working out positions that keep the window covered.
 */
#include "engine/ui/UILayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Composites.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace kv::ui {

namespace {
// A world point in the space the focus is positioned in (its parent's children space).
Vec2 toParentSpace(const Node* parent, const Vec2& world) {
    return parent ? parent->getChildrenToWorldTransform().inverse().apply(world) : world;
}
}  // namespace

UILayer* UILayer::create() {
    return makeAutoreleased<UILayer>();
}

UILayer::UILayer() {
    setTouchEnabled(true);
}

UILayer::~UILayer() = default;

// --- root widgets

void UILayer::addWidget(Widget* widget) {
    addChild(widget);
}

void UILayer::removeWidget(Widget* widget, bool cleanup) {
    // Only the focus itself is matched here. A focus deeper inside the removed widget is let go in
    // onTouchBegan(), once it no longer runs.
    if (widget && widget == focus_.get()) focus_.reset();
    removeChild(widget, cleanup);
}

void UILayer::clear() {
    focus_.reset();
    // A separate list, as removing children changes the one that getWidgets() walks.
    std::vector<Widget*> roots = getWidgets();
    for (Widget* w : roots) removeChild(w, true);
}

std::vector<Widget*> UILayer::getWidgets() const {
    std::vector<Widget*> out;
    for (Node* child : getChildren())
        if (auto* w = dynamic_cast<Widget*>(child)) out.push_back(w);
    return out;
}

Widget* UILayer::findWidgetByName(const std::string& name) const {
    for (Widget* w : getWidgets()) {
        if (w->getName() == name) return w;
        if (Widget* found = w->findChildByName(name)) return found;
    }
    return nullptr;
}

Widget* UILayer::findWidgetByTag(int tag) const {
    for (Widget* w : getWidgets()) {
        if (w->getTag() == tag) return w;
        if (Widget* found = w->findChildByTag(tag)) return found;
    }
    return nullptr;
}

// --- hit walk

bool UILayer::isShown() const {
    // A hidden ancestor hides the layer too, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

UILayer::Hit UILayer::findTarget(Node* node, const Vec2& point) const {
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = *it;
        if (!child->isVisible()) continue;
        auto* w = dynamic_cast<Widget*>(child);
        // Plain nodes cannot be hit themselves but may hold widgets, so the walk passes through
        // them.
        if (!w) {
            Hit h = findTarget(child, point);
            if (h.target || h.blocked) return h;
            continue;
        }
        // A disabled widget takes its whole subtree out of the walk, and the touch can reach what
        // lies behind it.
        if (!w->isEnabled()) continue;
        bool inside = w->hitTest(point);
        if (w->isClippingEnabled() && !inside) continue;  // nothing of it shows there
        // Searched even when the point is outside the widget, since children may stick out of one
        // that does not clip.
        Hit h = findTarget(w, point);
        if (h.target || h.blocked) return h;
        if (inside && w->isTouchEnabled()) return {w, false};
        // Reached when the widget is not touch-enabled: the walk stops without a target, so
        // nothing behind gets the touch.
        if (inside && w->isExclusive()) return {nullptr, true};
    }
    return {};
}

bool UILayer::isInFocus(const Widget* widget) const {
    if (!focus_ || !widget) return false;
    // Starts at the widget itself, so a touch on the focus counts as well as one on a descendant.
    for (const Node* n = widget; n; n = n->getParent())
        if (n == focus_.get()) return true;
    return false;
}

// --- touches

bool UILayer::onTouchBegan(Touch* touch) {
    if (!touch || !isShown()) return false;
    const Vec2 p = touch->getLocation();
    Hit hit = findTarget(this, p);
    if (focus_ && !focus_->isRunning()) focus_.reset();
    // A press on the focus that no widget answers or blocks is still claimed, so that it can pan
    // or pinch.
    bool focusOnly = !hit.target && !hit.blocked && focus_ && focus_->isVisible() &&
                     focus_->getWorldRect().containsPoint(p);
    if (!hit.target && !hit.blocked && !focusOnly) return false;

    Track track;
    track.touch = touch;
    if (hit.target) {
        RefPtr<Widget> target(hit.target);
        // A target that refuses the touch ends the claim: no track is stored and no container is
        // told.
        if (!target->onTouchBegan(touch)) return false;
        track.target = target;
        if (target->getScrollShare() != ScrollShare::None) {
            // The order decides who wins: onTouchMoved() asks the watchers in turn and stops at
            // the first that takes the drag.
            for (Node* n = target->getParent(); n && n != this; n = n->getParent()) {
                auto* c = dynamic_cast<Widget*>(n);
                if (c && c->isScrollContainer() && c->isEnabled()) track.watchers.emplace_back(c);
            }
            track.focusWatch = isInFocus(target.get());
        }
        for (auto& w : track.watchers)
            w->interceptChildTouch(TouchPhase::Began, target.get(), touch);
    } else if (focusOnly) {
        track.focusWatch = true;
    }
    if (track.focusWatch) {
        focusFling_.begin(Director::instance().getTotalTime());
    }
    touches_[touch->getId()] = std::move(track);
    return true;
}

// With null as the exception, every watcher is let go. The shortened list is stored before the
// first call, so a nested reset does not cancel the dropped ones again.
void UILayer::cancelWatchers(Track& track, Widget* except) {
    std::vector<RefPtr<Widget>> dropped;
    std::vector<RefPtr<Widget>> kept;
    for (auto& w : track.watchers) (w.get() == except ? kept : dropped).push_back(w);
    track.watchers = std::move(kept);
    RefPtr<Widget> target = track.target;
    RefPtr<Touch> touch = track.touch;
    // `track` may be gone once a watcher has run.
    for (auto& w : dropped) w->interceptChildTouch(TouchPhase::Canceled, target.get(), touch.get());
}

void UILayer::onTouchMoved(Touch* touch) {
    const int id = touch->getId();
    // Handlers may reset the layer's touches: look the track up again after each of them.
    auto track = [this, id]() -> Track* {
        auto it = touches_.find(id);
        return it == touches_.end() ? nullptr : &it->second;
    };
    Track* t = track();
    if (!t) return;
    // A handler may remove the layer from its parent while this method still uses its members.
    RefPtr<UILayer> keepSelf(this);
    RefPtr<Widget> target = t->target;

    // The target was cancelled at the takeover, so from then on the owner alone follows the
    // finger.
    if (t->owner) {
        RefPtr<Widget> owner = t->owner;
        owner->interceptChildTouch(TouchPhase::Moved, target.get(), touch);
        return;
    }
    // No target needs to hear of the move here: it was cancelled for the focus, or there was none.
    if (t->focusOwns || (!target && t->focusWatch)) {
        panFocus(*t);
        return;
    }
    if (target && target->isRunning()) target->onTouchMoved(touch);
    if (!(t = track())) return;
    // Read after the target's own handler, which may have changed it. Without a target the touch
    // is a blocked one, with no watchers and no focus watch, and the steps below do nothing.
    ScrollShare share = target ? target->getScrollShare() : ScrollShare::Intercept;
    // Ruling out a takeover is final for this touch: watchers and focus watch are not set up again
    // before the next press.
    if (share == ScrollShare::None) {
        t->focusWatch = t->focusPanning = false;
        cancelWatchers(*t, nullptr);
        return;
    }
    // A copy, because cancelWatchers() replaces the track's list inside the loop.
    std::vector<RefPtr<Widget>> watchers = t->watchers;
    for (auto& w : watchers) {
        bool takes = w->interceptChildTouch(TouchPhase::Moved, target.get(), touch);
        if (!(t = track())) return;
        if (!takes) continue;
        t->focusWatch = t->focusPanning = false;
        // The owner is set before anyone is told, so a reset during those calls ends the touch
        // through the new owner.
        if (share == ScrollShare::Intercept) t->owner = w;
        cancelWatchers(*t, w.get());
        if (!(t = track())) return;
        // Any other share leaves the target active and this container as the only watcher, and
        // both get the later moves.
        if (share == ScrollShare::Intercept) {
            t->watchers.clear();
            if (target && target->isRunning()) target->onTouchCancelled(touch);
        }
        return;
    }
    // Reached only when no container took the move, so containers come before the focus.
    if (t->focusWatch) {
        panFocus(*t);
        if (t->focusPanning && share == ScrollShare::Intercept && !t->focusOwns) {
            // Set before the calls below: endTrack() then skips the target, which would otherwise
            // be cancelled twice if a watcher resets the touches.
            t->focusOwns = true;
            cancelWatchers(*t, nullptr);
            if (target && target->isRunning()) target->onTouchCancelled(touch);
        }
    }
}

// Callers take the track out of touches_ first. A handler that resets the touches then cannot end
// it a second time, and the search for other panning fingers sees only the remaining ones.
void UILayer::endTrack(Track& track, TouchPhase phase) {
    Touch* touch = track.touch.get();
    if (track.focusPanning) {
        bool others = false;
        for (auto& [id, t] : touches_) others = others || t.focusPanning;
        // Only the last panning finger may start a glide; when one finger of a pinch lifts, the
        // other goes on panning.
        if (phase == TouchPhase::Ended && !others)
            focusFling_.release(Director::instance().getTotalTime());
        else
            focusFling_.stop();
    }
    if (track.owner) {
        track.owner->interceptChildTouch(phase, track.target.get(), touch);
        return;
    }
    if (track.target && !track.focusOwns && track.target->isRunning()) {
        if (phase == TouchPhase::Ended)
            track.target->onTouchEnded(touch);
        else
            track.target->onTouchCancelled(touch);
    }
    std::vector<RefPtr<Widget>> watchers = track.watchers;
    for (auto& w : watchers) w->interceptChildTouch(phase, track.target.get(), touch);
}

void UILayer::onTouchEnded(Touch* touch) {
    auto it = touches_.find(touch->getId());
    if (it == touches_.end()) return;
    RefPtr<UILayer> keepSelf(this);
    Track track = std::move(it->second);
    touches_.erase(it);
    endTrack(track, TouchPhase::Ended);
}

void UILayer::onTouchCancelled(Touch* touch) {
    auto it = touches_.find(touch->getId());
    if (it == touches_.end()) return;
    RefPtr<UILayer> keepSelf(this);
    Track track = std::move(it->second);
    touches_.erase(it);
    endTrack(track, TouchPhase::Canceled);
}

void UILayer::resetTouches() {
    RefPtr<UILayer> keepSelf(this);
    std::map<int, Track> tracks;
    // Emptied in one step before handlers run, so a nested reset finds none of these tracks.
    tracks.swap(touches_);
    for (auto& [id, track] : tracks) endTrack(track, TouchPhase::Canceled);
}

void UILayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void UILayer::onExit() {
    // Done before the base class takes the layer out, since endTrack() tells a target only while
    // it is running.
    resetTouches();
    focusFling_.stop();
    Layer::onExit();
}

void UILayer::update(float dt) {
    Vec2 move;
    if (!focus_ || !focus_->isRunning() || !focusFling_.step(dt, move)) return;
    Vec2 before = focus_->getPosition();
    Vec2 after = clampFocusPosition(before + move, focus_->getScaleX());
    focus_->setPosition(after);
    if (after == before) focusFling_.stop();  // held by the window's edges
}

// --- scroll focus

void UILayer::setScrollFocus(Widget* widget) {
    focus_ = widget;
}

Widget* UILayer::getScrollFocus() const {
    return focus_.get();
}

float UILayer::focusScaleMin() const {
    if (!focus_) return 1.0f;
    const Size& s = focus_->getContentSize();
    if (s.width <= 0 || s.height <= 0) return 1.0f;
    Size win = Director::instance().getWinSize();
    // The larger ratio covers both sides: a 1000x500 focus in an 800x600 window gives max(0.8,
    // 1.2) = 1.2 and spans 1200x600.
    return std::max(win.width / s.width, win.height / s.height);
}

void UILayer::scaleFocusToMinimum() {
    if (!focus_) return;
    float scale = focusScaleMin();
    focus_->setScale(scale);
    focus_->setPosition(clampFocusPosition(focus_->getPosition(), scale));
}

Vec2 UILayer::clampFocusPosition(const Vec2& position, float scale) const {
    if (!focus_) return position;
    Node* parent = focus_->getParent();
    Size win = Director::instance().getWinSize();
    // The window and the focus at the candidate position, both in the focus's parent space.
    Vec2 lo = toParentSpace(parent, Vec2(0, 0));
    Vec2 hi = toParentSpace(parent, Vec2(win.width, win.height));
    const Size& s = focus_->getContentSize();
    Vec2 ap = focus_->getAnchorPoint();
    float w = s.width * scale, h = s.height * scale;
    // Any shift between a and b keeps the window covered, so the one nearest to zero is taken.
    // With a window of 0..800, an extent of 1200 and the near edge at 50, a = 800 - 1250 = -450
    // and b = -50, so the shift is -50. For an extent smaller than the window, the same range
    // keeps the focus inside it.
    auto clampAxis = [](float pos, float anchorPart, float extent, float winLo, float winHi) {
        float minEdge = pos - anchorPart;
        float a = winHi - (minEdge + extent);  // shift that puts the far edge on the window's
        float b = winLo - minEdge;             // shift that puts the near edge on the window's
        float shift = std::clamp(0.0f, std::min(a, b), std::max(a, b));
        return pos + shift;
    };
    // A mirrored parent swaps the window's low and high ends, so they are sorted on each axis.
    return {clampAxis(position.x, ap.x * w, w, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
            clampAxis(position.y, ap.y * h, h, std::min(lo.y, hi.y), std::max(lo.y, hi.y))};
}

void UILayer::panFocus(Track& track) {
    if (!focus_ || !focus_->isRunning()) return;
    Touch* touch = track.touch.get();
    // The threshold only guards the start: once panning, the finger may come back near its
    // starting point and still pan.
    if (!track.focusPanning) {
        if (touch->getLocation().distance(touch->getStartLocation()) < kDragThreshold) return;
        track.focusPanning = true;
    }
    size_t panning = 0;
    for (auto& [id, t] : touches_)
        if (t.focusPanning) ++panning;
    if (panning >= 2) {
        pinchFocus();
        return;
    }
    Node* parent = focus_->getParent();
    Vec2 now = touch->getLocation(), before = touch->getPreviousLocation();
    // Taking the difference after converting both points cancels the parent's offset. Under a
    // parent scaled by 2, a finger move of 10 becomes 5.
    Vec2 delta = toParentSpace(parent, now) - toParentSpace(parent, before);
    focus_->setPosition(clampFocusPosition(focus_->getPosition() + delta, focus_->getScaleX()));
    focusFling_.track(delta, Director::instance().getTotalTime());
}

void UILayer::pinchFocus() {
    focusFling_.stop();
    std::vector<Touch*> fingers;
    // The map is ordered by touch id, so with three or more fingers the two lowest ids make the
    // pinch.
    for (auto& [id, t] : touches_)
        if (t.focusPanning) fingers.push_back(t.touch.get());
    if (fingers.size() < 2) return;
    Touch* a = fingers[0];
    Touch* b = fingers[1];
    float before = a->getPreviousLocation().distance(b->getPreviousLocation());
    float now = a->getLocation().distance(b->getLocation());
    // Fingers on the same point would mean a division by zero or a scale of zero.
    if (before <= 0 || now <= 0) return;
    // std::clamp needs its bounds in order, so the upper one is raised to the minimum if need be:
    // a maximum of 1 with a minimum of 1.2 pins the scale at 1.2.
    float scale = std::clamp(focus_->getScaleX() * now / before, focusScaleMin(),
                             std::max(focusScaleMin(), focusScaleMax_));
    // Zoom around the midpoint of the fingers.
    Node* parent = focus_->getParent();
    Vec2 mid = (a->getLocation() + b->getLocation()) * 0.5f;
    Vec2 midLocal = toParentSpace(parent, mid);
    // Uses the scale after clamping, so at a limit the ratio is 1 and the zoom does not shift the
    // focus. Going from 1 to 1.5, a position 100 left of the midpoint ends 150 left of it.
    float ratio = scale / focus_->getScaleX();
    Vec2 pos = midLocal + (focus_->getPosition() - midLocal) * ratio;
    focus_->setScale(scale);
    focus_->setPosition(clampFocusPosition(pos, scale));
}

void UILayer::moveFocusBy(const Vec2& delta, float duration, float scale, bool clamp) {
    if (!focus_) return;
    if (scale <= 0) scale = focus_->getScaleX();
    Vec2 target = focus_->getPosition() + delta;
    // Clamped for the scale at the end of the move, not the present one.
    if (clamp) target = clampFocusPosition(target, scale);
    if (duration <= 0) {
        focus_->setScale(scale);
        focus_->setPosition(target);
        return;
    }
    focus_->runAction(
        Spawn::create(MoveTo::create(duration, target), ScaleTo::create(duration, scale)));
}

}  // namespace kv::ui
