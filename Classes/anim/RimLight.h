#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/anim/XSprite.h"
#include "engine/base/Ref.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/sprite/Sprite.h"

// The glow of a picture: its alpha blurred by a Gaussian kernel, in the rim colour.
class SpriteRimLight : public kv::Sprite {
public:
    static constexpr int kMaxRadius = 10;
    static constexpr int kDefaultBlurSize = 4;

    static SpriteRimLight* create(const std::string& file);
    static SpriteRimLight* createWithTexture(kv::Texture2D* texture);

    void setRimColor(float r, float g, float b);
    const float* getRimColor() const { return rim_; }
    // The kernel radius is min(size, 10); 0 draws the alpha unblurred.
    void setBlurSize(int size);
    int getBlurSize() const { return blurSize_; }
    int getRadius() const { return radius_; }
    // Weights by distance (i, j) from the centre, |i|, |j| <= radius, row-major; they add up to 1.
    const std::vector<float>& getWeights() const { return weights_; }

    void draw(kv::DrawSink& sink, const kv::DrawState& state) override;

protected:
    SpriteRimLight();

private:
    kv::Texture2D* glow();

    int blurSize_ = -1;
    int radius_ = 0;
    float rim_[3] = {0, 1, 0};
    std::vector<float> weights_{1.0f};
    kv::RefPtr<kv::Texture2D> glow_;
    bool glowDirty_ = true;
};

// A picture with a coloured rim behind it: the rim is a SpriteRimLight of the same file drawn
// once into a render texture (z 0) under the picture (z 1), whose light becomes a fifth of the
// rim colour. Sizes, the bounding box and point conversion are the picture's.
class RimLightSprite : public kv::Node {
public:
    // A missing file gives an empty picture and no rim.
    static RimLightSprite* create(const std::string& file);

    void setRimLight(float r, float g, float b);
    void createLight(const std::string& file, float r, float g, float b);

    XSprite* getPicture() const { return picture_; }
    kv::RenderTexture* getLightPicture() const { return light_; }
    const float* getRimLight() const { return rim_; }

protected:
    RimLightSprite() = default;

private:
    bool initRim(const std::string& file);

    std::string file_;
    XSprite* picture_ = nullptr;          // child, z 1
    kv::RenderTexture* light_ = nullptr;  // child, z 0
    float rim_[3] = {1, 1, 1};
};
