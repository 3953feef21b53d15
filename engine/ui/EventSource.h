#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/ScriptCallbacks.h"

namespace kv::ui {

// The listeners of one kind of widget event: native functions (by id) and script handlers
// (called with the sender and the event number, released with the source).
template <class Sender, class Event>
class EventSource {
public:
    using Listener = std::function<void(Sender*, Event)>;

    EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;
    ~EventSource() {
        if (scripts_.empty()) return;
        if (ScriptCallbacks* callbacks = ScriptCallbacks::installed())
            for (int h : scripts_) callbacks->release(h);
    }

    int add(Listener fn) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void remove(int id) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [id](const Entry& e) { return e.id == id; }),
                         listeners_.end());
    }
    void addScript(int handler) {
        if (handler) scripts_.push_back(handler);
    }

    // Listeners may remove the sender: it stays alive until they return.
    void fire(Sender* sender, Event event) {
        RefPtr<Sender> keep(sender);
        std::vector<Entry> listeners = listeners_;
        for (auto& e : listeners) e.fn(sender, event);
        if (scripts_.empty()) return;
        ScriptCallbacks* callbacks = ScriptCallbacks::installed();
        if (!callbacks) return;
        ScriptSender self(sender, sender->scriptTypeName());
        std::vector<int> scripts = scripts_;
        for (int h : scripts) callbacks->call(h, self, static_cast<int>(event));
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    std::vector<int> scripts_;
    int nextId_ = 1;
};

}  // namespace kv::ui
