/*
 * Implements layers, nodes that start at the window's size and can take input, and two filled
 * kinds that paint themselves as one quad. The input setters store a flag and reach a dispatcher
 * only while the node is running; onEnter and onExit apply the stored flags, so settings made off
 * stage take effect on entry. Drawing maps the local corners to world space and emits a single
 * colorQuad, flat or with a colour worked out per corner.
 */
#include "engine/scene/Layer.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/NodeVisitor.h"

namespace kv {

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().getWinSize());
}

// Does nothing for a layer already registered, so a repeated call is harmless but does not pass on
// a changed priority or swallow flag.
void Layer::registerTouch() {
    auto& td = TouchDispatcher::instance();
    if (!td.hasDelegate(this)) td.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::unregisterTouch() {
    TouchDispatcher::instance().removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // Off stage the stored value is enough, as registerTouch hands it over on entry.
    if (touchEnabled_ && isRunning()) TouchDispatcher::instance().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && isRunning()) {
        // The swallow flag is only passed at registration, and registerTouch skips a known
        // delegate, so the layer has to be removed first.
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        KeypadDispatcher::instance().addDelegate(this);
    else
        KeypadDispatcher::instance().removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled_ == enabled) return;
    accelerometerEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        AccelerometerDispatcher::instance().addDelegate(this);
    else
        AccelerometerDispatcher::instance().removeDelegate(this);
}

void Layer::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerTouch();
    if (keypadEnabled_) KeypadDispatcher::instance().addDelegate(this);
    if (accelerometerEnabled_) AccelerometerDispatcher::instance().addDelegate(this);
}

// Undoes onEnter in reverse, leaving the dispatchers before the base class exits. The flags stay
// set, so entering again restores the same registrations.
void Layer::onExit() {
    if (touchEnabled_) unregisterTouch();
    if (keypadEnabled_) KeypadDispatcher::instance().removeDelegate(this);
    if (accelerometerEnabled_) AccelerometerDispatcher::instance().removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create() {
    return makeAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return makeAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makeAutoreleased<LayerColor>(color, width, height);
}

LayerColor::LayerColor(const Color4B& color) {
    setColor(color.rgb());
    setOpacity(color.a);
}

// The delegated constructor has already given the layer the window's size; this replaces it.
LayerColor::LayerColor(const Color4B& color, float width, float height) : LayerColor(color) {
    setContentSize(Size(width, height));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return makeAutoreleased<LayerGradient>(start, end, vector);
}

// The white, opaque base colour acts as a neutral tint: the gradient's own colours show unchanged
// until the layer's colour or opacity is set.
LayerGradient::LayerGradient(const Color4B& start, const Color4B& end, const Vec2& vector)
    : LayerColor(Color4B(255, 255, 255, 255)), start_(start), end_(end), vector_(vector) {}

namespace {

// Corners come out as bl, br, tl, tr, the order colorQuad expects, not as a walk around the edge.
void localCorners(const AffineTransform& toWorld, const Size& size, Vec2 out[4]) {
    out[0] = toWorld.apply(Vec2(0, 0));
    out[1] = toWorld.apply(Vec2(size.width, 0));
    out[2] = toWorld.apply(Vec2(0, size.height));
    out[3] = toWorld.apply(Vec2(size.width, size.height));
}

// Clamps before converting, since a float outside the byte's range has no defined conversion; in
// between it rounds, so 127.5 gives 128.
uint8_t scaleByte(float v) {
    return uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f);
}

// A gradient's colour at a corner: t runs from 0 at the start side (-vector) to 1 along the
// vector, over coordinates normalised to -1..1 across the layer.
Color4B gradientAt(const LayerGradient& layer, Vec2 unit, float alpha) {
    Vec2 v = layer.getVector();
    float len = v.length();
    float t = 0;
    // A zero vector has no direction; t stays 0 and every corner gets the start colour.
    if (len > 0) {
        Vec2 n = v / len;
        // The farthest any corner reaches along n, so the extreme corners land exactly on 0 and 1.
        // For the vector (1, 1), corner (-1, -1) gives 0, (1, -1) gives 0.5 and (1, 1) gives 1.
        float h = std::fabs(n.x) + std::fabs(n.y);
        t = (unit.dot(n) / h + 1) / 2;
    }
    Color4B s = layer.getStartColor(), e = layer.getEndColor();
    Color3B tint = layer.getDisplayedColor();
    auto mix = [t](uint8_t a, uint8_t b) { return float(a) + (float(b) - float(a)) * t; };
    // Opacity scales only the alpha, because the sink takes straight colours: displayed opacity
    // 128 with a state alpha of 0.5 turns a corner alpha of 255 into 64.
    float opacity = float(layer.getDisplayedOpacity()) / 255.0f * alpha;
    return Color4B(scaleByte(mix(s.r, e.r) * tint.r / 255.0f),
                   scaleByte(mix(s.g, e.g) * tint.g / 255.0f),
                   scaleByte(mix(s.b, e.b) * tint.b / 255.0f), scaleByte(mix(s.a, e.a) * opacity));
}

}  // namespace

void LayerColor::draw(DrawSink& sink, const DrawState& state) {
    Vec2 corners[4];
    localCorners(state.toWorld, getContentSize(), corners);
    Color4B c = quadColor(getDisplayedColor(), getDisplayedOpacity(), state.alpha);
    Color4B colors[4] = {c, c, c, c};
    sink.colorQuad(corners, colors, BlendFunc::alphaBlend());
}

void LayerGradient::draw(DrawSink& sink, const DrawState& state) {
    Vec2 corners[4];
    localCorners(state.toWorld, getContentSize(), corners);
    // Must list the corners in the same order as localCorners, since colours and positions are
    // paired by index.
    const Vec2 units[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    Color4B colors[4];
    for (int i = 0; i < 4; ++i) colors[i] = gradientAt(*this, units[i], state.alpha);
    sink.colorQuad(corners, colors, BlendFunc::alphaBlend());
}

}  // namespace kv
