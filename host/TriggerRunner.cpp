/*
 * Matches log lines against the trigger texts and plays the resulting taps, drags, typing and
 * screenshots between frames. The log sink only sets flags in seen_ under the mutex; afterFrame()
 * copies them, gives each newly seen trigger its due time and starts what is due. A press spans
 * several afterFrame() calls, through releasePending_ for a tap and dragStep_ for a drag, and
 * busy() holds back other input until it ends. finish() must come before reportUnfired(), whose
 * lines quote the trigger texts.
 */
#include "host/TriggerRunner.h"

#include <algorithm>
#include <cstdio>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "host/HostDisplay.h"

namespace kvhost {

namespace {

constexpr int kTapTouch = 0;  // the id the window's mouse uses too

// The top-most shown widget of that name under `node`: children in drawing order, later ones
// over earlier ones.
kv::ui::Widget* topShownWidget(kv::Node* node, const std::string& name) {
    // A hidden node hides its whole subtree, so a match below it does not count.
    if (!node || !node->isVisible()) return nullptr;
    std::vector<kv::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](kv::Node* a, kv::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    // Children are searched before the node itself, so a nested widget wins over a parent of the
    // same name.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (kv::ui::Widget* hit = topShownWidget(*it, name)) return hit;
    auto* widget = dynamic_cast<kv::ui::Widget*>(node);
    return widget && widget->getName() == name ? widget : nullptr;
}

// The centre of the top-most shown widget of that name, or a point "X,Y"; false for neither.
bool targetPoint(const std::string& target, kv::Vec2& out) {
    float x = 0, y = 0;
    int used = 0;
    // %n stores how many characters were read, so "100,200" is a point, while "100,200px" is not
    // and is looked up as a widget name.
    if (std::sscanf(target.c_str(), "%f,%f%n", &x, &y, &used) == 2 && used == int(target.size())) {
        out = kv::Vec2(x, y);
        return true;
    }
    kv::ui::Widget* widget = topShownWidget(kv::Director::instance().getRunningScene(), target);
    if (!widget) return false;
    const kv::Rect r = widget->getWorldRect();
    out = kv::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    return true;
}

// The shown text input attached to the keyboard under `node`, or null.
kv::ui::TextField* attachedInput(kv::Node* node) {
    if (!node || !node->isVisible()) return nullptr;
    auto* field = dynamic_cast<kv::ui::TextField*>(node);
    if (field && field->isAttached()) return field;
    for (kv::Node* child : node->getChildren())
        if (kv::ui::TextField* hit = attachedInput(child)) return hit;
    return nullptr;
}

}  // namespace

TriggerRunner::TriggerRunner(std::vector<LogTrigger> triggers, std::string untilText)
    : until_(std::move(untilText)) {
    for (LogTrigger& t : triggers) entries_.push_back({std::move(t)});
    // The extra last slot belongs to the --until text, even when that is empty; it must exist
    // before the sink can run.
    seen_.assign(entries_.size() + 1, 0);
    if (entries_.empty() && until_.empty()) return;
    std::vector<std::string> texts;
    for (const Entry& e : entries_) texts.push_back(e.trigger.text);
    texts.push_back(until_);
    // The lambda holds this, hence the removal in the destructor. texts is a copy, so the sink
    // never reads entries_, which afterFrame() changes without the lock.
    sink_ = kv::addLogSink([this, texts](kv::LogTag, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The host's lines count too ("host: screenshot ..."), but not those of the run's end,
        // which quote the texts that never came.
        if (finished_) return;
        for (size_t i = 0; i < texts.size(); ++i)
            if (!seen_[i] && !texts[i].empty() && line.find(texts[i]) != std::string::npos)
                seen_[i] = 1;
    });
}

TriggerRunner::~TriggerRunner() {
    if (sink_) kv::removeLogSink(sink_);
}

void TriggerRunner::afterFrame(double gameTime, HostDisplay& display) {
    if (releasePending_) {
        releasePending_ = false;
        kv::TouchDispatcher::instance().touchEnded(kTapTouch, releaseAt_.x, releaseAt_.y);
    } else if (dragStep_ > 0) {
        stepDrag();
    }
    std::vector<char> seen;
    {
        // Copied so that the lock is free while triggers play: their own log lines could come back
        // into the sink, which takes the same non-recursive mutex. A text first seen in those
        // lines fires on a later call.
        std::lock_guard<std::mutex> lock(mutex_);
        seen = seen_;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.fired && seen[i]) {
            e.fired = true;
            // Counted from the end of the frame that noticed the line: noticed at 2.0 with a delay
            // of 0.5 gives 2.5. A delay of 0 is due in this same pass.
            e.due = gameTime + e.trigger.delay;
            if (e.trigger.kind == LogTrigger::kScreenshot) {
                display.shootAt(e.due, e.trigger.target);
                e.done = true;
            } else if (!taps_) {
                e.done = true;  // the player taps
            }
        }
        // One tap or drag at a time, so that each press is let go before the next.
        if (e.fired && !e.done && !busy() && gameTime + 1e-6 >= e.due) {
            e.done = true;
            if (e.trigger.kind == LogTrigger::kDrag) {
                startDrag(e.trigger);
            } else if (e.trigger.kind == LogTrigger::kType) {
                type(e.trigger.target);
            } else {
                tap(e.trigger.target);
            }
        }
    }
}

void TriggerRunner::tap(const std::string& name) {
    kv::ui::Widget* widget = topShownWidget(kv::Director::instance().getRunningScene(), name);
    // The entry is already marked done, so a missing widget is logged and not tried again.
    if (!widget) {
        kv::log("host: no widget %s on the screen to tap", name.c_str());
        return;
    }
    kv::Rect r = widget->getWorldRect();
    // Kept for the release, which goes to the same point even if the widget moves in between.
    releaseAt_ = kv::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    kv::log("host: tap %s at (%.0f, %.0f)", name.c_str(), releaseAt_.x, releaseAt_.y);
    kv::TouchDispatcher::instance().touchBegan(kTapTouch, releaseAt_.x, releaseAt_.y);
    releasePending_ = true;
}

void TriggerRunner::startDrag(const LogTrigger& trigger) {
    if (!targetPoint(trigger.target, dragFrom_)) {
        kv::log("host: no widget %s on the screen to drag", trigger.target.c_str());
        return;
    }
    // Both ends are resolved before the press, so a missing target leaves no touch held down. A
    // target that moves later is not followed.
    if (!targetPoint(trigger.to, dragTo_)) {
        kv::log("host: no widget %s on the screen to drag to", trigger.to.c_str());
        return;
    }
    kv::log("host: drag %s from (%.0f, %.0f) to (%.0f, %.0f)", trigger.target.c_str(), dragFrom_.x,
            dragFrom_.y, dragTo_.x, dragTo_.y);
    kv::TouchDispatcher::instance().touchBegan(kTapTouch, dragFrom_.x, dragFrom_.y);
    dragStep_ = 1;
}

// One move a frame along the line; the last frame lets go on the target.
void TriggerRunner::stepDrag() {
    auto& touches = kv::TouchDispatcher::instance();
    // From x 0 to 120 the moves land on 10, 20 and so on up to 120; the twelfth move and the
    // release come in the same frame.
    const float t = float(dragStep_) / kDragSteps;
    const kv::Vec2 p = dragFrom_ + (dragTo_ - dragFrom_) * t;
    touches.touchMoved(kTapTouch, p.x, p.y);
    if (dragStep_ < kDragSteps) {
        ++dragStep_;
        return;
    }
    dragStep_ = 0;
    touches.touchEnded(kTapTouch, dragTo_.x, dragTo_.y);
}

void TriggerRunner::type(const std::string& text) {
    kv::ui::TextField* field = attachedInput(kv::Director::instance().getRunningScene());
    if (!field) {
        kv::log("host: no text input takes the keyboard, nothing typed");
        return;
    }
    kv::log("host: type %zu bytes into %s", text.size(), field->getName().c_str());
    field->insertText(text);
}

bool TriggerRunner::untilSeen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !until_.empty() && seen_.back();
}

bool TriggerRunner::idle() const {
    if (busy()) return false;
    for (const Entry& e : entries_)
        if (e.fired && !e.done) return false;
    return true;
}

void TriggerRunner::finish() {
    // Once this returns no callback can set another flag; those already set stay, so untilSeen()
    // still answers.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
}

void TriggerRunner::reportUnfired() const {
    for (const Entry& e : entries_) {
        if (e.fired) continue;
        kv::log("host: no log line held \"%s\", no %s %s", e.trigger.text.c_str(),
                e.trigger.kind == LogTrigger::kTap    ? "tap on"
                : e.trigger.kind == LogTrigger::kDrag ? "drag of"
                : e.trigger.kind == LogTrigger::kType ? "typing of"
                                                      : "screenshot",
                e.trigger.target.c_str());
    }
}

}  // namespace kvhost
