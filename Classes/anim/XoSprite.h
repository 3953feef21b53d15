#pragma once

#include "engine/sprite/Sprite.h"

// A sprite drawn with an ambient light colour added to its picture (light x alpha on every
// channel), by the standard program and by the grey one ("ShaderMakeGrayTexture"). The light
// goes with this sprite's own draw only: nothing drawn after it is lit.
class XoSprite : public kv::Sprite {
public:
    static constexpr const char* kGrayProgram = "ShaderMakeGrayTexture";

    static XoSprite* create();
    static XoSprite* createWithTexture(kv::Texture2D* texture);
    static XoSprite* createWithSpriteFrame(kv::SpriteFrame* frame);

    // Components 0..1 (0, 0, 0: no light).
    void setAmbients(float r, float g, float b);
    const float* getAmbients() const { return light_; }

    kv::DrawEffects drawEffects() const override;

protected:
    XoSprite() = default;

private:
    float light_[3] = {0, 0, 0};
};
