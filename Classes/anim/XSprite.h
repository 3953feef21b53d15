#pragma once

#include <string>

#include "engine/sprite/Sprite.h"

// A widget picture with a light colour added to it ("CC_AmbientLight"): light x alpha on every
// channel, for this sprite's own draw only.
class XSprite : public kv::Sprite {
public:
    static XSprite* create();
    // A missing file gives an empty sprite (the texture cache logs).
    static XSprite* create(const std::string& file);
    static XSprite* createWithTexture(kv::Texture2D* texture);

    // Components 0..1 (0, 0, 0: no light).
    void setAmbients(float r, float g, float b);
    void setAmbients(const float rgb[3]) { setAmbients(rgb[0], rgb[1], rgb[2]); }
    const float* getAmbients() const { return light_; }

    kv::DrawEffects drawEffects() const override;

protected:
    XSprite() = default;

private:
    float light_[3] = {0, 0, 0};
};
