#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Node.h"

namespace kv {
class Label;
}

namespace kvhost {

// One frame's figures for the profiler.
struct FrameFigures {
    double frameSeconds = 0;   // wall clock from the previous frame to this one
    double scriptSeconds = 0;  // in script calls
    double updateSeconds = 0;  // scene update: timers, actions, answers, input
    double renderSeconds = 0;  // drawing
    uint64_t nodes = 0;        // in the running scene
    uint64_t draws = 0;        // draw calls of the last drawn frame
    double luaKilobytes = 0;
    size_t requests = 0;  // HTTP requests in flight
};

// The host's on-screen profiler: a dark box at the top left with the frame time and a graph of
// the last seconds of frames (a line at 60 and at 30 frames a second), the time in scripts, in
// the scene update and in rendering, node and draw counts, the script memory and the requests in
// flight. The figures are averaged and the text redone a few times a second; the graph gets every
// frame. The box and the graph draw themselves; the text is a label.
class ProfilerOverlay : public kv::Node {
public:
    static ProfilerOverlay* create();
    ProfilerOverlay();

    void addFrame(const FrameFigures& figures);
    // Places the box in the visible area.
    void place(const kv::Vec2& visibleOrigin, const kv::Size& visibleSize);
    const std::string& text() const;

    void draw(kv::DrawSink& sink, const kv::DrawState& state) override;
    // Draw calls of its last draw, its labels' included (the profiler leaves them out of the
    // game's count).
    uint64_t drawCallsOfLastDraw() const { return drawn_; }

    static constexpr size_t kHistory = 300;  // frames in the graph (5 s at 60 a second)

private:
    void refreshText();

    std::vector<float> history_;  // frame milliseconds, oldest first
    FrameFigures sum_;
    FrameFigures last_;
    int summed_ = 0;
    double sinceText_ = 0;
    uint64_t drawn_ = 0;
    kv::Label* label_ = nullptr;
};

}  // namespace kvhost
