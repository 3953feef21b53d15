#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace kv {

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::instance().getWinSize());
}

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
    if (touchEnabled_ && isRunning()) TouchDispatcher::instance().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && isRunning()) {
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

LayerColor::LayerColor(const Color4B& color, float width, float height) : LayerColor(color) {
    setContentSize(Size(width, height));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return makeAutoreleased<LayerGradient>(start, end, vector);
}

LayerGradient::LayerGradient(const Color4B& start, const Color4B& end, const Vec2& vector)
    : LayerColor(Color4B(255, 255, 255, 255)), start_(start), end_(end), vector_(vector) {}

}  // namespace kv
