#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/BlendFunc.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/texture/Texture2D.h"

namespace kv {

struct DrawState;

// A node that shows a region of a texture. Its content size is the untrimmed size of what it
// shows; a trimmed frame's pixels sit inside that box at the frame's offset. A sprite whose
// image is missing is still a sprite: empty, with no texture and a zero size, so screens keep
// working when a resource is absent.
class Sprite : public Node {
public:
    static Sprite* create();
    // Through the texture cache; a missing file gives an empty sprite (the cache logs).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the shared frame cache; a missing name gives an empty sprite (the cache logs).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Keeps the current rect (an empty sprite takes the whole texture).
    void setTexture(Texture2D* texture);
    // Shows the whole image (through the texture cache; missing gives an empty sprite).
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }

    // Region of the texture in pixels (top-left origin); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Where the shown pixels sit inside the content box (bottom-left corner, y up).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    void setSpriteFrame(const std::string& frameName);
    // A frame describing what is shown now (new object, autoreleased).
    SpriteFrame* getDisplayFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlippedX(bool flip) { setFlipX(flip); }
    void setFlippedY(bool flip) { setFlipY(flip); }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Name of the shader program a renderer should draw with (grey-out effects switch it).
    void setProgramName(const std::string& name) { programName_ = name; }
    const std::string& getProgramName() const { return programName_; }
    static constexpr const char* kDefaultProgram = "ShaderPositionTextureColor";

    // Frame animation hook (Animate hands SpriteFrames).
    void setDisplayFrameForAnimation(Ref* frame) override;
    Ref* getDisplayFrameForAnimation() const override;

    // Draws its quad with its effects.
    void draw(DrawSink& sink, const DrawState& state) override;
    // The effects its picture is drawn with: grey for the grey programs. A sprite that adds a
    // light colour (flashes, sweeps) overrides this.
    virtual DrawEffects drawEffects() const;

    // The quad in world space with uv, colour and blend. False when there is
    // nothing to draw (no texture or an empty region).
    bool quad(const DrawState& state, TexturedQuad& out) const;
    // The same in node space (no transform, full opacity).
    TexturedQuad localQuad() const;

protected:
    // For subclasses: `new` one, init it, autorelease it. The init functions return false when
    // the picture is missing (the sprite is then empty, still usable).
    Sprite();
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithTexture(Texture2D* texture);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    void updateOffset();

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 unflippedOffset_;  // frame offset from the centre, y up
    Vec2 offsetPosition_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    std::string programName_ = kDefaultProgram;
};

}  // namespace kv
