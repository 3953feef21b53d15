#pragma once

#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace kv {

// A window-sized node that can take input while it is running: targeted touches (priority,
// swallowing), the keypad keys and the accelerometer. Override the delegate hooks to react.
class Layer : public Node,
              public TouchDelegate,
              public KeypadDelegate,
              public AccelerometerDelegate {
public:
    static Layer* create();
    Layer();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Lower values are asked first; defaults: priority 0, swallowing.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    void onEnter() override;
    void onExit() override;
    void didAccelerate(const Acceleration& value) override { (void)value; }

private:
    void registerTouch();
    void unregisterTouch();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

// A layer filled with one colour (Node colour and opacity).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    explicit LayerColor(const Color4B& color = Color4B(0, 0, 0, 0));
    LayerColor(const Color4B& color, float width, float height);

    Color4B getColor4B() const { return {getDisplayedColor(), getDisplayedOpacity()}; }
    void changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
    void changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }

    // Fills the content box.
    void draw(DrawSink& sink, const DrawState& state) override;
};

// A layer filled with a linear gradient from start (at -vector) to end (along vector).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end,
                                 const Vec2& vector = Vec2(0, -1));
    LayerGradient(const Color4B& start, const Color4B& end, const Vec2& vector);

    Color4B getStartColor() const { return start_; }
    Color4B getEndColor() const { return end_; }
    void setStartColor(const Color4B& c) { start_ = c; }
    void setEndColor(const Color4B& c) { end_ = c; }
    const Vec2& getVector() const { return vector_; }
    void setVector(const Vec2& v) { vector_ = v; }

    void draw(DrawSink& sink, const DrawState& state) override;

private:
    Color4B start_, end_;
    Vec2 vector_;
};

}  // namespace kv
