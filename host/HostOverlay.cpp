/*
 * Keeps the error toast and the profiler under one root node that joins a scene only between
 * attach and detach. Each frame, beforeFrame advances the toast and feeds the profiler, then
 * attach and detach bracket the drawing. detach records the overlay's own draw calls, and the next
 * beforeFrame subtracts them from the total it is given.
 */
#include "host/HostOverlay.h"

#include <climits>
#include <lua.hpp>

#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"

namespace kvhost {

namespace {

uint64_t countNodes(const kv::Node& node) {
    uint64_t n = 1;
    for (const kv::Node* child : node.getChildren()) n += countNodes(*child);
    return n;
}

}  // namespace

HostOverlay::HostOverlay() {
    // toast_ and profiler_ are plain pointers; the two nodes live on as children of root_. The
    // orders 1 and 2 put the profiler over the toast.
    root_ = kv::Node::create();
    toast_ = DevErrorToast::create();
    root_->addChild(toast_, 1);
    profiler_ = ProfilerOverlay::create();
    profiler_->setVisible(false);
    root_->addChild(profiler_, 2);
    lastFrame_ = std::chrono::steady_clock::now();
}

HostOverlay::~HostOverlay() {
    kv::ScriptHost::instance().setTiming(false);
}

void HostOverlay::showError(const std::string& text) {
    kv::Director& director = kv::Director::instance();
    toast_->show(text, director.getVisibleOrigin(), director.getVisibleSize());
}

void HostOverlay::setProfilerShown(bool on) {
    if (on == profiler_->isVisible()) return;
    profiler_->setVisible(on);
    kv::ScriptHost::instance().setTiming(on);
    // The result is dropped, so script time from before the switch is not charged to the first
    // profiled frame.
    kv::ScriptHost::instance().takeScriptSeconds();
    lastFrame_ = std::chrono::steady_clock::now();
}

void HostOverlay::beforeFrame(kv::Scene& scene, float dt, uint64_t draws) {
    toast_->advance(dt);
    const auto now = std::chrono::steady_clock::now();
    const double wall = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    if (!profiler_->isVisible()) return;
    kv::Director& director = kv::Director::instance();
    kv::ScriptHost& scripts = kv::ScriptHost::instance();
    FrameFigures f;
    f.frameSeconds = wall;
    f.scriptSeconds = scripts.takeScriptSeconds();
    // The director times the previous frame's parts; this frame's drawing is still to come.
    f.updateSeconds = director.getLastFrameTimes().update;
    f.renderSeconds = director.getLastFrameTimes().draw;
    f.nodes = countNodes(scene);
    // With 120 draws and 12 of them the overlay's, the game gets 108. A smaller total gives 0, as
    // the unsigned difference would wrap.
    f.draws = draws >= ownDraws_ ? draws - ownDraws_ : 0;
    if (lua_State* L = scripts.state()) f.luaKilobytes = lua_gc(L, LUA_GCCOUNT, 0);
    f.requests = kv::HttpClient::instance().pendingCount();
    profiler_->addFrame(f);
    profiler_->place(director.getVisibleOrigin(), director.getVisibleSize());
}

void HostOverlay::attach(kv::Scene& scene) {
    // Cleared before the early return, or a frame without the overlay would still subtract an
    // older count.
    ownDraws_ = 0;
    if (!toast_->isVisible() && !profiler_->isVisible()) return;
    scene.addChild(root_.get(), INT_MAX);
    attached_ = true;
}

void HostOverlay::detach(kv::Scene& scene) {
    if (!attached_) return;
    attached_ = false;
    // A hidden node is left out because its count would date from an earlier draw.
    ownDraws_ = (toast_->isVisible() ? toast_->drawCallsOfLastDraw() : 0) +
                (profiler_->isVisible() ? profiler_->drawCallsOfLastDraw() : 0);
    scene.removeChild(root_.get(), false);
}

}  // namespace kvhost
