/*
 * Ranks open panels by a growing counter kept beside a map of their pointers. Both maps share the
 * same names and are changed together, so a name has a number exactly when it has a panel entry.
 */
#include "Classes/ui/OrderMaintainer.h"

#include <queue>

void OrderMaintainer::checkIn(const std::string& name, IBasePanel* panel) {
    panels_[name] = panel;
    // Opening A, B and A again gives A the number 2 over B's 1, so A is on top.
    numbers_[name] = counter_++;
}

bool OrderMaintainer::checkOut(const std::string& name, IBasePanel* panel) {
    auto it = panels_.find(name);
    // The pointer must match, so a panel closing late cannot remove a newer one registered under
    // its name.
    if (it == panels_.end() || it->second != panel) return false;
    panels_.erase(it);
    numbers_.erase(name);
    return true;
}

IBasePanel* OrderMaintainer::getPanel(const std::string& name) const {
    auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : it->second;
}

int OrderMaintainer::getNumber(const std::string& name) const {
    auto it = numbers_.find(name);
    return it == numbers_.end() ? -1 : it->second;
}

std::string OrderMaintainer::getTopMostName() const {
    const std::string* best = nullptr;
    int bestNumber = 0;
    for (const auto& [name, number] : numbers_) {
        if (name == kGuidePanel) continue;
        if (!best || number > bestNumber) {
            best = &name;
            bestNumber = number;
        }
    }
    return best ? *best : std::string();
}

std::string OrderMaintainer::getSecondTopMostName() const {
    std::priority_queue<PriE> queue;
    for (const auto& [name, number] : numbers_) queue.push({name, number});
    if (queue.empty()) return std::string();
    queue.pop();
    // With A at 4, the guide at 3 and B at 2, A is already popped, the guide is skipped and B is
    // returned.
    while (!queue.empty()) {
        if (queue.top().name != kGuidePanel) return queue.top().name;
        queue.pop();
    }
    return std::string();
}

void OrderMaintainer::clear() {
    // The counter is not reset, so later numbers stay higher than any given before.
    numbers_.clear();
    panels_.clear();
}
