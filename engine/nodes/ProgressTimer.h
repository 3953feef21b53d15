#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/sprite/Sprite.h"

namespace kv {

struct DrawState;

// Shows part of a sprite's picture by percentage (0..100): a radial sweep clockwise from twelve
// o'clock around the midpoint (counter-clockwise when reversed), or a bar. For a bar, the
// change rate says which axes grow ((1, 0): only x) and the midpoint where growth starts
// ((0, y): from the left, (1, y): from the right, 0.5: from the middle). The sprite is held,
// not a child; its colour and opacity combine with the timer's.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Each component clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseProgress(bool reverse) { reverse_ = reverse; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The shown part as fractions of the sprite's picture (0..1, y up): for a bar the four
    // corners bl, br, tl, tr; for a radial sweep a triangle fan (centre first). Empty at 0 %.
    std::vector<Vec2> shape() const;

    // Draws the shape with the sprite's picture and effects.
    void draw(DrawSink& sink, const DrawState& state) override;

    // The shape in world space with texture coordinates. `fan` tells whether the
    // vertices form a triangle fan (radial) or one quad bl, br, tl, tr (bar).
    struct Geometry {
        Texture2D* texture = nullptr;
        std::vector<QuadVertex> vertices;
        bool fan = false;
        Color4B color;
        BlendFunc blend;
    };
    bool geometry(const DrawState& state, Geometry& out) const;

protected:
    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace kv
