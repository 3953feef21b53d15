#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"

namespace kv {

void ActionManager::Element::append(const Slot& s) {
    if (count < kInline)
        first[count] = s;
    else
        more.push_back(s);
    ++count;
}

void ActionManager::Element::squeeze() {
    uint32_t kept = 0;
    for (uint32_t j = 0; j < count; ++j) {
        const Slot s = slot(j);
        if (s.action) slot(kept++) = s;
    }
    count = kept;
    more.resize(kept > kInline ? kept - kInline : 0);
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &elements_[it->second];
}

uint32_t ActionManager::elementFor(Node* target, bool paused) {
    auto it = byTarget_.find(target);
    if (it != byTarget_.end()) return it->second;
    const auto index = static_cast<uint32_t>(elements_.size());
    Element& e = elements_.emplace_back();
    e.target = target;
    e.paused = paused;
    byTarget_[target] = index;
    return index;
}

void ActionManager::list(uint32_t index) {
    Element& e = elements_[index];
    if (e.listed) return;
    e.listed = true;
    listed_.push_back(index);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: action without action or target ignored");
        return;
    }
    Element& e = elements_[elementFor(target, paused)];
    for (uint32_t j = 0; j < e.count; ++j) {
        if (e.slot(j).action == action) {
            log("ActionManager: action already running on this node, ignored");
            return;
        }
    }
    action->retain();
    e.append({action, inFrame_ ? frame_ + 1 : frame_});
    ++e.live;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(uint32_t index, uint32_t j) {
    Element& e = elements_[index];
    Action* a = e.slot(j).action;
    if (!a) return;
    e.slot(j).action = nullptr;
    --e.live;
    list(index);
    needsCompact_ = true;
    a->release();  // may run destructors that add or remove actions: `e` is not used after
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = byTarget_.find(action->getOriginalTarget());
    if (it == byTarget_.end()) return;
    const uint32_t index = it->second;
    const Element& e = elements_[index];
    for (uint32_t j = 0; j < e.count; ++j) {
        if (e.slot(j).action == action) {
            removeSlot(index, j);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    const uint32_t index = it->second;
    const Element& e = elements_[index];
    for (uint32_t j = 0; j < e.count; ++j) {
        if (e.slot(j).action && e.slot(j).action->getTag() == tag) {
            removeSlot(index, j);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    const uint32_t index = it->second;
    // Unlinked at once: a new node may be born at the same address.
    byTarget_.erase(it);
    Element& e = elements_[index];
    e.target = nullptr;
    e.paused = false;
    list(index);
    needsCompact_ = true;
    // Releasing may add elements (and move `e`), never remove them.
    for (uint32_t j = 0; j < elements_[index].count; ++j) removeSlot(index, j);
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (const Element& e : elements_)
        if (e.target) targets.push_back(e.target);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (uint32_t j = 0; j < e->count; ++j) {
        Action* a = e->slot(j).action;
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Element& e : elements_) n += e.live;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    if (!target) return;
    elements_[elementFor(const_cast<Node*>(target), true)].paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    Element& e = elements_[it->second];
    e.paused = false;
    // A target without actions goes at the next compaction.
    if (e.live == 0) list(it->second);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

// A frame's time goes mostly to waiting for memory. Nodes and actions lie in their slabs in the
// order they were made, which is about the order of the elements; a container action is made
// after its children, which therefore lie just below it. The hardware follows such runs only
// within a page, so the targets and actions some elements ahead are asked for here, by address:
// no pointer is followed that is not yet in the cache.
void ActionManager::prefetchAhead(size_t i, size_t n) const {
    constexpr size_t kAhead = 24;  // elements: a few loads from memory ahead of the step
    constexpr int kBelow = 13;     // lines below an action for the children made before it
    if (i + kAhead >= n) return;
    const Element& e = elements_[i + kAhead];
    if (e.target) {
        __builtin_prefetch(e.target);  // a node's first two lines (see Node)
        __builtin_prefetch(reinterpret_cast<const char*>(e.target) + 64);
    }
    for (uint32_t j = 0; j < e.count && j < Element::kInline; ++j) {
        const auto* a = reinterpret_cast<const char*>(e.first[j].action);
        if (!a) continue;
        for (int k = -kBelow; k < 2; ++k) __builtin_prefetch(a + k * 64);
    }
}

void ActionManager::update(double dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action, ignored");
        return;
    }
    updating_ = true;
    // Elements are only appended while updating (compaction waits), so indices hold; the
    // vector may move when an action adds a target, so it is read again after every call out.
    for (size_t i = 0, n = elements_.size(); i < n; ++i) {
        prefetchAhead(i, n);
        Element* e = &elements_[i];
        if (!e->target || e->paused || e->live == 0) continue;
        RefPtr<Node> keepTarget(e->target);
        for (uint32_t j = 0, m = e->count; j < m; ++j) {
            const Slot s = e->slot(j);
            if (!s.action || s.firstFrame > frame_) continue;
            Action* a = s.action;
            RefPtr<Action> keepAction(a);
            a->step(dt);
            // The action may have removed itself, its siblings or its target's actions.
            e = &elements_[i];
            if (e->slot(j).action == a && a->isDone()) {
                a->stop();
                e = &elements_[i];
                if (e->slot(j).action == a) removeSlot(static_cast<uint32_t>(i), j);
                e = &elements_[i];
            }
            if (!e->target || e->paused) break;
        }
    }
    updating_ = false;
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    // Only the listed elements changed since the last compaction.
    for (uint32_t index : listed_) {
        Element& e = elements_[index];
        e.listed = false;
        if (e.dead) continue;
        e.squeeze();
        if (e.target && (e.live > 0 || e.paused)) continue;
        if (e.target) byTarget_.erase(e.target);
        e.target = nullptr;
        e.paused = false;
        e.dead = true;
        ++dead_;
    }
    listed_.clear();
    // Dead elements go once they are a good share, so a purge costs little per death.
    if (dead_ > 0 && dead_ * 4 >= elements_.size()) purge();
}

void ActionManager::purge() {
    elements_.erase(
        std::remove_if(elements_.begin(), elements_.end(), [](const Element& e) { return e.dead; }),
        elements_.end());
    dead_ = 0;
    for (uint32_t i = 0; i < elements_.size(); ++i) byTarget_[elements_[i].target] = i;
}

}  // namespace kv
