#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"

namespace kv {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

ActionManager::Element& ActionManager::elementFor(Node* target, bool paused) {
    if (Element* e = find(target)) return *e;
    auto e = std::make_unique<Element>();
    e->target = target;
    e->paused = paused;
    Element* raw = e.get();
    elements_.push_back(std::move(e));
    byTarget_[target] = raw;
    return *raw;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: action without action or target ignored");
        return;
    }
    Element& e = elementFor(target, paused);
    for (const Slot& s : e.slots) {
        if (s.action == action) {
            log("ActionManager: action already running on this node, ignored");
            return;
        }
    }
    action->retain();
    e.slots.push_back({action, inFrame_ ? frame_ + 1 : frame_});
    ++e.live;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& e, size_t index) {
    Action* a = e.slots[index].action;
    if (!a) return;
    e.slots[index].action = nullptr;
    --e.live;
    needsCompact_ = true;
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action == action) {
            removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Unlinked at once: a new node may be born at the same address.
    byTarget_.erase(target);
    e->target = nullptr;
    e->paused = false;
    for (size_t i = 0; i < e->slots.size(); ++i) removeSlot(*e, i);
    needsCompact_ = true;
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (auto& e : elements_)
        if (e->target) targets.push_back(e->target);
    for (const Node* t : targets) removeAllActionsFromTarget(t);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : elements_) n += e->live;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    if (!target) return;
    elementFor(const_cast<Node*>(target), true).paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(double dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action, ignored");
        return;
    }
    updating_ = true;
    for (size_t i = 0, n = elements_.size(); i < n; ++i) {
        Element* e = elements_[i].get();
        if (!e->target || e->paused || e->live == 0) continue;
        RefPtr<Node> keepTarget(e->target);
        for (size_t j = 0, m = e->slots.size(); j < m; ++j) {
            Action* a = e->slots[j].action;
            if (!a || e->slots[j].firstFrame > frame_) continue;
            RefPtr<Action> keepAction(a);
            a->step(dt);
            // The action may have removed itself, its siblings or its target's actions.
            if (e->slots[j].action == a && a->isDone()) {
                a->stop();
                if (e->slots[j].action == a) removeSlot(*e, j);
            }
            if (!e->target || e->paused) break;
        }
    }
    updating_ = false;
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    for (auto& e : elements_) {
        auto& s = e->slots;
        s.erase(std::remove_if(s.begin(), s.end(), [](const Slot& x) { return !x.action; }),
                s.end());
    }
    auto dead = std::stable_partition(elements_.begin(), elements_.end(), [](const auto& e) {
        return e->target && (e->live > 0 || e->paused);
    });
    for (auto it = dead; it != elements_.end(); ++it) {
        Element* e = it->get();
        if (e->target) {
            auto found = byTarget_.find(e->target);
            if (found != byTarget_.end() && found->second == e) byTarget_.erase(found);
        }
    }
    elements_.erase(dead, elements_.end());
}

}  // namespace kv
