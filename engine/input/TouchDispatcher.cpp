/*
 * Turns injected touch events into calls on a sorted handler list. An event goes through dispatch,
 * which creates or looks up the Touch for its id and walks the handlers; a claim is that id stored
 * in the handler. While dispatching_ is above zero, handlers_ neither grows nor shrinks: additions
 * wait in pending_ and removals only set dead. When the outermost dispatch ends, purge drops the
 * dead entries, merges the pending ones and releases the owners.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace kv {

TouchDispatcher& TouchDispatcher::instance() {
    // Created on first use and not deleted, so static destructors can still reach it at exit.
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return *dispatcher;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    if (hasDelegate(delegate)) {
        log("TouchDispatcher: delegate registered twice, ignored");
        return;
    }
    // Null for a delegate that is not a Ref; its owner must then keep it alive until it is
    // removed.
    Ref* owner = dynamic_cast<Ref*>(delegate);
    if (owner) owner->retain();
    Handler h{delegate, owner, priority, swallowsTouches, nextOrder_++, {}};
    if (dispatching_ > 0)
        pending_.push_back(std::move(h));
    else
        insertHandler(std::move(h));
}

void TouchDispatcher::insertHandler(Handler h) {
    // Finds the place behind equal priorities: with 0, 5, 5 in the list, a new 5 goes last and a
    // new 3 goes between 0 and the first 5.
    auto pos = std::upper_bound(handlers_.begin(), handlers_.end(), h.priority,
                                [](int p, const Handler& x) { return p < x.priority; });
    handlers_.insert(pos, std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    bool found = false;
    for (auto* list : {&handlers_, &pending_}) {
        for (Handler& h : *list) {
            if (h.delegate == delegate && !h.dead) {
                h.dead = true;
                found = true;
            }
        }
    }
    if (found && dispatching_ == 0) purge();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&handlers_, &pending_})
        for (Handler& h : *list) h.dead = true;
    if (dispatching_ == 0) purge();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    for (auto* list : {&handlers_, &pending_})
        for (const Handler& h : *list)
            if (h.delegate == delegate && !h.dead) return true;
    return false;
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    for (Handler& h : handlers_) {
        if (h.delegate != delegate || h.dead) continue;
        // The copy keeps the claimed ids, so touches claimed earlier still find the delegate at
        // its new place.
        Handler moved = h;
        moved.priority = priority;
        moved.dead = false;
        if (moved.owner) moved.owner->retain();  // the old entry releases its own reference
        h.dead = true;
        if (dispatching_ > 0) {
            pending_.push_back(std::move(moved));
        } else {
            // Erases the old entry, so h must not be used from here on and the loop has to be
            // left.
            purge();
            insertHandler(std::move(moved));
        }
        return;
    }
}

void TouchDispatcher::purge() {
    std::vector<Ref*> released;
    auto sweep = [&](std::vector<Handler>& list) {
        for (Handler& h : list)
            if (h.dead && h.owner) released.push_back(h.owner);
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const Handler& h) { return h.dead; }),
            list.end());
    };
    sweep(handlers_);
    // A delegate added and removed within one event is dropped here, before it can reach
    // handlers_.
    sweep(pending_);
    std::vector<Handler> adds;
    adds.swap(pending_);
    for (Handler& h : adds) insertHandler(std::move(h));
    // Last: a release may destroy a delegate whose destructor unregisters again.
    for (Ref* r : released) r->release();
}

void TouchDispatcher::touchBegan(int id, float x, float y) {
    dispatch(Phase::Began, id, x, y);
}
void TouchDispatcher::touchMoved(int id, float x, float y) {
    dispatch(Phase::Moved, id, x, y);
}
void TouchDispatcher::touchEnded(int id, float x, float y) {
    dispatch(Phase::Ended, id, x, y);
}
void TouchDispatcher::touchCancelled(int id, float x, float y) {
    dispatch(Phase::Cancelled, id, x, y);
}

void TouchDispatcher::cancelAllTouches() {
    // Works on a snapshot, because each dispatch erases its touch from touches_ and would
    // invalidate an iterator over the map.
    std::vector<std::pair<int, Vec2>> active;
    for (auto& [id, touch] : touches_) active.emplace_back(id, touch->getLocation());
    for (auto& [id, at] : active) dispatch(Phase::Cancelled, id, at.x, at.y);
}

void TouchDispatcher::dispatch(Phase phase, int id, float x, float y) {
    bool finishing = phase == Phase::Ended || phase == Phase::Cancelled;
    if (!isDispatching()) {
        // An ending touch is forgotten even while events are dropped, so later moves with its id
        // find nothing.
        if (finishing) touches_.erase(id);
        return;
    }
    RefPtr<Touch> touch;
    if (phase == Phase::Began) {
        Touch* fresh = new Touch(id);
        touch = fresh;
        fresh->release();
        touch->setTouchInfo(Vec2(x, y), true);
        touches_[id] = touch;
        // A new touch with an old id: whoever claimed the old one lost it.
        for (Handler& h : handlers_)
            h.claimed.erase(std::remove(h.claimed.begin(), h.claimed.end(), id), h.claimed.end());
    } else {
        auto it = touches_.find(id);
        // The began was dropped or the touch is already over, so there is nobody to tell.
        if (it == touches_.end()) return;
        touch = it->second;
        touch->setTouchInfo(Vec2(x, y), false);
    }

    ++dispatching_;
    for (size_t i = 0, n = handlers_.size(); i < n; ++i) {
        Handler& h = handlers_[i];
        if (h.dead) continue;
        RefPtr<Ref> keep(h.owner);
        if (phase == Phase::Began) {
            if (!h.delegate->onTouchBegan(touch.get())) continue;
            // A delegate that removed itself inside onTouchBegan gets no claim, though a
            // swallowing one still ends the walk below.
            if (!handlers_[i].dead) handlers_[i].claimed.push_back(id);
            if (handlers_[i].swallows) break;
            continue;
        }
        auto claim = std::find(h.claimed.begin(), h.claimed.end(), id);
        if (claim == h.claimed.end()) continue;
        // Erased before the call, so a cancelAllTouches made from onTouchEnded does not reach this
        // delegate again for the same touch.
        if (finishing) h.claimed.erase(claim);
        bool swallows = h.swallows;
        if (phase == Phase::Moved)
            h.delegate->onTouchMoved(touch.get());
        else if (phase == Phase::Ended)
            h.delegate->onTouchEnded(touch.get());
        else
            h.delegate->onTouchCancelled(touch.get());
        if (swallows) break;
    }
    --dispatching_;
    if (finishing) {
        // A call-back may have begun a new touch with this id; comparing the objects keeps that
        // newer entry in the map.
        auto it = touches_.find(id);
        if (it != touches_.end() && it->second == touch.get()) touches_.erase(it);
    }
    if (dispatching_ == 0) purge();
}

void TouchDispatcher::reset() {
    // Delegates get no cancel call for touches still active.
    removeAllDelegates();
    touches_.clear();
    enabled_ = true;
    suspended_ = 0;
}

}  // namespace kv
