/*
 * Animates one property of a node over a duration; DelayTime only takes up time. A constructor
 * stores the wanted change or end value, startWithTarget prepares the fields of one run for a
 * node, and update applies the progress t, so startWithTarget has to come before update. MoveTo,
 * ScaleBy and RotateTo inherit update from their base class and differ in what startWithTarget
 * prepares for it. EaseRate wraps another action and changes the progress which that action sees.
 */
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace kv {

// Actions over time on a node's position, opacity, scale, rotation and colour. The "To" forms
// start from whatever the node has when the action starts.

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    explicit DelayTime(double duration) : ActionInterval(duration) {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Moves by a delta; moves running at the same time on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, const Vec2& delta);
    MoveBy(double duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves to a fixed position. The inherited update cannot see end_, so startWithTarget has to turn
// it into a delta: from (10, 0) to (50, 0) that is (40, 0).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(double duration, const Vec2& position);
    MoveTo(double duration, const Vec2& position) : MoveBy(duration, Vec2()), end_(position) {}
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    // The way back depends on a start position unknown until the action runs, so callers must
    // handle null.
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 end_;
};

// Fades to an opacity of 0 to 255. The change can be negative, for example 0 - 255 = -255, which
// does not fit the uint8_t of the two fields.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t to_;
    uint8_t from_ = 0;
};

// To fully opaque.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// To fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Scales each axis to its own end value. ScaleBy inherits update, so the fields must mean the same
// for both classes by the time it runs.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float sx, float sy);
    ScaleTo(double duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale the node has at the start.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double duration, float scale);
    static ScaleBy* create(double duration, float sx, float sy);
    ScaleBy(double duration, float sx, float sy) : ScaleTo(duration, sx, sy) {}
    // The constructor leaves factors in endX_ and endY_, but the inherited update knows nothing of
    // factors. With factor 2 and a node at scale 1.5 the action ends at 3.
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

// Turns by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    RotateBy(double duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float delta_;
    float start_ = 0;
};

// Turns the shorter way to an angle.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(double duration, float degrees);
    RotateTo(double duration, float degrees) : RotateBy(duration, 0), end_(degrees) {}
    // The constructor hands RotateBy a delta of 0 because the turn depends on the node's angle at
    // the start. From 350 to 10 degrees the shorter way is +20, not -340.
    void startWithTarget(Node* target) override;
    RotateTo* clone() const override;
    // Null for the same reason as in MoveTo.
    RotateTo* reverse() const override { return nullptr; }

private:
    float end_;
};

// Changes the colour to a fixed RGB value; from_ belongs to a single run, to_ to the action.
class TintTo : public ActionInterval {
public:
    static TintTo* create(double duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo(double duration, Color3B to) : ActionInterval(duration), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B to_, from_;
};

// Easing wrappers: run the inner action with a reshaped progress (rate > 1 is stronger).
class EaseRate : public ActionInterval {
public:
    enum class Kind { In, Out, InOut };
    static EaseRate* create(Kind kind, FiniteTimeAction* inner, float rate);
    EaseRate(Kind kind, FiniteTimeAction* inner, float rate);
    // The inner action learns of start, progress and stop through this wrapper, which is why all
    // three are overridden.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    EaseRate* clone() const override;
    EaseRate* reverse() const override;

private:
    Kind kind_;
    RefPtr<FiniteTimeAction> inner_;
    float rate_;
};

}  // namespace kv
