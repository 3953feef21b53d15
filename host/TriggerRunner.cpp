#include "host/TriggerRunner.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "host/HostDisplay.h"

namespace kvhost {

namespace {

constexpr int kTapTouch = 0;  // the id the window's mouse uses too

// The top-most shown widget of that name under `node`: children in drawing order, later ones
// over earlier ones.
kv::ui::Widget* topShownWidget(kv::Node* node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    std::vector<kv::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](kv::Node* a, kv::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (kv::ui::Widget* hit = topShownWidget(*it, name)) return hit;
    auto* widget = dynamic_cast<kv::ui::Widget*>(node);
    return widget && widget->getName() == name ? widget : nullptr;
}

}  // namespace

TriggerRunner::TriggerRunner(std::vector<LogTrigger> triggers, std::string untilText)
    : until_(std::move(untilText)) {
    for (LogTrigger& t : triggers) entries_.push_back({std::move(t)});
    seen_.assign(entries_.size() + 1, 0);
    if (entries_.empty() && until_.empty()) return;
    std::vector<std::string> texts;
    for (const Entry& e : entries_) texts.push_back(e.trigger.text);
    texts.push_back(until_);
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
    }
    std::vector<char> seen;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen = seen_;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.fired && seen[i]) {
            e.fired = true;
            e.due = gameTime + e.trigger.delay;
            if (e.trigger.kind == LogTrigger::kScreenshot) {
                display.shootAt(e.due, e.trigger.target);
                e.done = true;
            } else if (!taps_) {
                e.done = true;  // the player taps
            }
        }
        // One tap per frame, so that each press is let go before the next.
        if (e.fired && !e.done && !releasePending_ && gameTime + 1e-6 >= e.due) {
            e.done = true;
            tap(e.trigger.target);
        }
    }
}

void TriggerRunner::tap(const std::string& name) {
    kv::ui::Widget* widget = topShownWidget(kv::Director::instance().getRunningScene(), name);
    if (!widget) {
        kv::log("host: no widget %s on the screen to tap", name.c_str());
        return;
    }
    kv::Rect r = widget->getWorldRect();
    releaseAt_ = kv::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    kv::log("host: tap %s at (%.0f, %.0f)", name.c_str(), releaseAt_.x, releaseAt_.y);
    kv::TouchDispatcher::instance().touchBegan(kTapTouch, releaseAt_.x, releaseAt_.y);
    releasePending_ = true;
}

bool TriggerRunner::untilSeen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !until_.empty() && seen_.back();
}

bool TriggerRunner::idle() const {
    if (releasePending_) return false;
    for (const Entry& e : entries_)
        if (e.fired && !e.done) return false;
    return true;
}

void TriggerRunner::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
}

void TriggerRunner::reportUnfired() const {
    for (const Entry& e : entries_) {
        if (e.fired) continue;
        kv::log("host: no log line held \"%s\", no %s %s", e.trigger.text.c_str(),
                e.trigger.kind == LogTrigger::kTap ? "tap on" : "screenshot",
                e.trigger.target.c_str());
    }
}

}  // namespace kvhost
