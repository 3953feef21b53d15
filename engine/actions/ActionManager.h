#pragma once

#include <cstddef>
#include <cstdint>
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
    // A target's actions, the first few held inline: a frame reads the elements one after
    // another in one block of memory and rarely leaves it for a target's slots.
    struct Element {
        static constexpr uint32_t kInline = 2;
        Node* target = nullptr;  // null once its actions were removed
        uint32_t count = 0;      // slots in use, removed ones included until compaction
        uint32_t live = 0;
        bool paused = false;
        bool listed = false;  // in `listed_`: compaction looks at it
        bool dead = false;    // left in place until the next purge
        Slot first[kInline] = {};
        std::vector<Slot> more;

        Slot& slot(uint32_t j) { return j < kInline ? first[j] : more[j - kInline]; }
        const Slot& slot(uint32_t j) const { return j < kInline ? first[j] : more[j - kInline]; }
        void append(const Slot& s);
        void squeeze();
    };

    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    uint32_t elementFor(Node* target, bool paused);
    void list(uint32_t index);
    void removeSlot(uint32_t index, uint32_t j);
    void compact();
    void purge();
    void prefetchAhead(size_t i, size_t n) const;

    // In order of the targets' first action; dead elements keep their place until a purge.
    std::vector<Element> elements_;
    std::unordered_map<const Node*, uint32_t> byTarget_;
    std::vector<uint32_t> listed_;  // elements with removed slots or that may have died
    size_t dead_ = 0;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace kv
