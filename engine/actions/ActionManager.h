#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kv {

class Action;
class Node;

// Steps every running action once per frame, targets in order of their first action, each
// target's actions in the order they were run. Actions are retained while they run; the target
// is retained while its actions step, so an action may remove or release its own node.
//
// An action added while a frame is being processed (from a timer, another action's call-back
// or a scene change) is first stepped on the next frame: its time starts at the frame it was
// started in, so no frame is counted twice.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target (paused: the target's actions start paused, unless the
    // target already has actions or a paused state).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(double dt);

    // The director brackets each frame with these (see the class comment).
    void beginFrame() { inFrame_ = true; }
    void endFrame() {
        inFrame_ = false;
        ++frame_;
    }

private:
    struct Slot {
        Action* action;  // null once removed
        uint64_t firstFrame;
    };
    struct Element {
        Node* target;
        std::vector<Slot> slots;
        bool paused = false;
        size_t live = 0;
    };

    Element* find(const Node* target) const;
    Element& elementFor(Node* target, bool paused);
    void removeSlot(Element& e, size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace kv
