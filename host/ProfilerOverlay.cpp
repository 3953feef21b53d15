/*
 * Collects frame figures and draws them as a box with a bar graph below a text label. addFrame
 * adds to the sums and the history and calls refreshText at intervals; refreshText also sizes the
 * box from the label, and draw uses that size. The times in the text are averages over the
 * interval, while nodes, draws, memory and requests are those of the latest frame.
 */
#include "host/ProfilerOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/AutoreleasePool.h"
#include "engine/label/Label.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/scene/TexturedQuad.h"

namespace kvhost {

namespace {

constexpr float kMargin = 8;
constexpr float kPadding = 8;
constexpr float kGraphHeight = 60;
constexpr float kGraphTopMs = 50;  // a bar this long fills the graph
constexpr float kTextSize = 14;
constexpr double kTextEvery = 0.25;  // seconds between text updates

const kv::Color4B kBox(16, 20, 28, 200);
const kv::Color4B kGraphBack(40, 46, 58, 220);
const kv::Color4B kFast(90, 200, 110, 255);
const kv::Color4B kSlow(235, 190, 60, 255);
const kv::Color4B kTooSlow(230, 70, 60, 255);
const kv::Color4B kLine(200, 200, 210, 150);

}  // namespace

ProfilerOverlay* ProfilerOverlay::create() {
    return kv::makeAutoreleased<ProfilerOverlay>();
}

ProfilerOverlay::ProfilerOverlay() {
    label_ = kv::Label::create("", "", kTextSize);
    label_->setAnchorPoint(kv::Vec2(0, 1));
    addChild(label_);
    history_.reserve(kHistory);
    // Gives the box its size and a text of zeros before the first frame arrives.
    refreshText();
}

const std::string& ProfilerOverlay::text() const {
    return label_->getString();
}

void ProfilerOverlay::addFrame(const FrameFigures& f) {
    // Drops the oldest entry first, so the bars never outgrow the graph's 300 units.
    if (history_.size() == kHistory) history_.erase(history_.begin());
    history_.push_back(static_cast<float>(f.frameSeconds * 1000));
    sum_.frameSeconds += f.frameSeconds;
    sum_.scriptSeconds += f.scriptSeconds;
    sum_.updateSeconds += f.updateSeconds;
    sum_.renderSeconds += f.renderSeconds;
    last_ = f;
    ++summed_;
    sinceText_ += f.frameSeconds;
    if (sinceText_ >= kTextEvery) refreshText();
}

void ProfilerOverlay::refreshText() {
    // The constructor gets here with no frames summed; dividing by 1 then gives zeros.
    const double n = summed_ > 0 ? summed_ : 1;
    // 15 frames in 0.25 seconds give 16.67 ms and 60 fps.
    const double frameMs = sum_.frameSeconds * 1000 / n;
    char text[512];
    std::snprintf(text, sizeof text,
                  "frame %.2f ms (%.0f fps)\n"
                  "scripts %.2f ms  update %.2f ms  render %.2f ms\n"
                  "nodes %llu  draws %llu\n"
                  "Lua %.0f KB  requests in flight %zu",
                  frameMs, frameMs > 0 ? 1000 / frameMs : 0.0, sum_.scriptSeconds * 1000 / n,
                  sum_.updateSeconds * 1000 / n, sum_.renderSeconds * 1000 / n,
                  static_cast<unsigned long long>(last_.nodes),
                  static_cast<unsigned long long>(last_.draws), last_.luaKilobytes, last_.requests);
    label_->setString(text);
    // Sums, count and clock restart together, so each text averages only the frames since the
    // previous one.
    sum_ = FrameFigures();
    summed_ = 0;
    sinceText_ = 0;
    const kv::Size t = label_->getContentSize();
    // At least 300 + 16 = 316 wide, so the graph fits beside short text. The three paddings of the
    // height lie below the graph, between graph and text, and above the text.
    const float width = std::max(t.width, static_cast<float>(kHistory)) + 2 * kPadding;
    const float height = t.height + kGraphHeight + 3 * kPadding;
    setContentSize(kv::Size(width, height));
    label_->setPosition(kPadding, height - kPadding);
}

void ProfilerOverlay::place(const kv::Vec2& origin, const kv::Size& visible) {
    // Anchored at its top left corner, the box grows downwards and to the right when the text
    // changes its size.
    setAnchorPoint(kv::Vec2(0, 1));
    setPosition(origin.x + kMargin, origin.y + visible.height - kMargin);
}

void ProfilerOverlay::draw(kv::DrawSink& sink, const kv::DrawState& state) {
    auto quad = [&](float x0, float y0, float x1, float y1, const kv::Color4B& colour) {
        const kv::Vec2 corners[4] = {
            state.toWorld.apply(kv::Vec2(x0, y0)), state.toWorld.apply(kv::Vec2(x1, y0)),
            state.toWorld.apply(kv::Vec2(x0, y1)), state.toWorld.apply(kv::Vec2(x1, y1))};
        // The node's opacity scales the colour's own alpha: 200 at an opacity of 128 becomes 100.
        const kv::Color4B c = kv::quadColor(
            kv::Color3B(colour.r, colour.g, colour.b),
            static_cast<uint8_t>(colour.a * getDisplayedOpacity() / 255), state.alpha);
        const kv::Color4B colours[4] = {c, c, c, c};
        sink.colorQuad(corners, colours, kv::BlendFunc::alphaBlend());
        ++drawn_;
    };
    // Starts again with each draw, and quad adds one per rectangle. A full graph of visible bars
    // makes 1 + 2 + 300 + 2 = 305.
    drawn_ = 1;  // the label, drawn after the box
    const kv::Size s = getContentSize();
    quad(0, 0, s.width, s.height, kBox);
    const float x0 = kPadding, y0 = kPadding;
    const float w = static_cast<float>(kHistory);
    quad(x0, y0, x0 + w, y0 + kGraphHeight, kGraphBack);
    // Newest frame at the right edge, one unit per frame.
    const float start = x0 + w - static_cast<float>(history_.size());
    for (size_t i = 0; i < history_.size(); ++i) {
        const float ms = history_[i];
        // A frame of 25 ms is 30 units high; from 50 ms on the bar stays at 60.
        const float h = std::min(ms / kGraphTopMs, 1.0f) * kGraphHeight;
        if (h <= 0) continue;
        // The limits are 59 and 29 fps, about 16.95 and 34.48 ms, so a frame slightly over 1/60 or
        // 1/30 of a second keeps the better colour.
        const kv::Color4B& colour = ms <= 1000.0f / 59   ? kFast
                                    : ms <= 1000.0f / 29 ? kSlow
                                                         : kTooSlow;
        // With 100 entries the bars start at 208 and the newest ends at 308, the graph's right
        // edge.
        const float x = start + static_cast<float>(i);
        quad(x, y0, x + 1, y0 + h, colour);
    }
    for (float fps : {60.0f, 30.0f}) {
        // The lines lie 20 and 40 units above the graph's base, and are drawn last so that bars do
        // not hide them.
        const float y = y0 + 1000.0f / fps / kGraphTopMs * kGraphHeight;
        quad(x0, y, x0 + w, y + 1, kLine);
    }
}

}  // namespace kvhost
