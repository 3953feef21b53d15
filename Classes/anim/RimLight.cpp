/*
 * Blurs a texture's alpha on the CPU into a one-colour glow image, and places such a glow,
 * rendered once, behind a picture. Changing the colour or blur size only marks the glow dirty; the
 * next draw rebuilds it through glow() and swaps it into the sprite's own quad. The composite node
 * relies on picture_, which initRim makes inside create(), before createLight can use it.
 */
#include "Classes/anim/RimLight.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/NodeVisitor.h"

SpriteRimLight::SpriteRimLight() {
    // blurSize_ starts at -1, so this call gets past the equality test and fills the kernel.
    setBlurSize(kDefaultBlurSize);
}

SpriteRimLight* SpriteRimLight::create(const std::string& file) {
    auto* s = new SpriteRimLight();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

SpriteRimLight* SpriteRimLight::createWithTexture(kv::Texture2D* texture) {
    auto* s = new SpriteRimLight();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

void SpriteRimLight::setRimColor(float r, float g, float b) {
    rim_[0] = r;
    rim_[1] = g;
    rim_[2] = b;
    glowDirty_ = true;
}

void SpriteRimLight::setBlurSize(int size) {
    if (size == blurSize_) return;
    blurSize_ = size;
    // Only the radius is clamped; s below still uses the full size. Size 4 gives radius 4, 81
    // weights and s = 2, while size 25 gives radius 10 with s = 12.5, a much flatter kernel.
    radius_ = std::max(0, std::min(size, kMaxRadius));
    glowDirty_ = true;
    int side = 2 * radius_ + 1;
    weights_.assign(size_t(side) * side, 0.0f);
    if (radius_ == 0) {
        weights_[0] = 1.0f;
        return;
    }
    // s = n / 2 is above 0 for every n > 0, so a kernel of one is defined as well.
    float s = float(size) / 2.0f;
    float a = -0.5f / (s * s);
    float c = -a / 3.141592f;
    float sum = 0;
    for (int j = -radius_; j <= radius_; ++j) {
        for (int i = -radius_; i <= radius_; ++i) {
            float w = c * std::exp(a * float(i * i + j * j));
            weights_[size_t(j + radius_) * side + (i + radius_)] = w;
            sum += w;
        }
    }
    // Cutting the curve off at the radius leaves the sum away from 1, so it is divided out; c
    // cancels here too.
    for (float& w : weights_) w /= sum;
}

kv::Texture2D* SpriteRimLight::glow() {
    kv::Texture2D* tex = getTexture();
    if (!tex) return nullptr;
    if (glow_ && !glowDirty_) return glow_.get();
    const uint8_t* src = tex->pixels();
    if (!src) return nullptr;
    int w = tex->pixelsWide(), h = tex->pixelsHigh();
    int side = 2 * radius_ + 1;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    uint8_t rgb[3];
    for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(std::clamp(rim_[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float alpha = 0;
            for (int j = -radius_; j <= radius_; ++j) {
                int sy = y + j;
                // Texels beyond the border count as transparent and the weights are not rescaled,
                // so with a radius above 0 an opaque texel at the edge ends up below 255.
                if (sy < 0 || sy >= h) continue;
                for (int i = -radius_; i <= radius_; ++i) {
                    int sx = x + i;
                    if (sx < 0 || sx >= w) continue;
                    alpha += weights_[size_t(j + radius_) * side + (i + radius_)] *
                             src[(size_t(sy) * w + sx) * 4 + 3];
                }
            }
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            // Adding 0.5 before the cast rounds to the nearest value, and the minimum keeps it in
            // a byte.
            p[3] = uint8_t(std::min(255.0f, alpha + 0.5f));
        }
    }
    glow_ = kv::Texture2D::createWithPixels(w, h, out.data());
    glowDirty_ = false;
    return glow_.get();
}

void SpriteRimLight::draw(kv::DrawSink& sink, const kv::DrawState& state) {
    kv::TexturedQuad q;
    if (!quad(state, q)) return;
    kv::Texture2D* tex = glow();
    if (!tex) return;
    q.texture = tex;
    sink.texturedQuad(q, drawEffects());
}

RimLightSprite* RimLightSprite::create(const std::string& file) {
    auto* s = new RimLightSprite();
    s->initRim(file);
    s->autorelease();
    return s;
}

bool RimLightSprite::initRim(const std::string& file) {
    file_ = file;
    picture_ = XSprite::create(file);
    kv::Size size = picture_->getContentSize();
    setContentSize(size);
    setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    picture_->setPosition(size.width / 2, size.height / 2);
    addChild(picture_, 1);
    // create() ignores this result, so a missing file still yields a node.
    return picture_->getTexture() != nullptr;
}

void RimLightSprite::setRimLight(float r, float g, float b) {
    // The colour alone is not enough to skip: rim_ starts as 1, 1, 1, and without light_ a first
    // call with white must still build the rim.
    if (light_ && r == rim_[0] && g == rim_[1] && b == rim_[2]) return;
    createLight(file_, r, g, b);
}

void RimLightSprite::createLight(const std::string& file, float r, float g, float b) {
    rim_[0] = r;
    rim_[1] = g;
    rim_[2] = b;
    picture_->setAmbients(0.2f * r, 0.2f * g, 0.2f * b);
    if (light_) {
        light_->removeFromParent();
        // light_ is a plain pointer to the child just removed. Clearing it also leaves it null if
        // one of the returns below is taken.
        light_ = nullptr;
    }
    kv::Size size = picture_->getContentSize();
    int w = int(size.width + 0.5f), h = int(size.height + 0.5f);
    if (!picture_->getTexture() || w <= 0 || h <= 0) return;
    kv::RenderTexture* rt = kv::RenderTexture::create(w, h);
    if (!rt) return;
    SpriteRimLight* rim = SpriteRimLight::create(file);
    rim->setRimColor(r, g, b);
    rim->setPosition(float(w) / 2, float(h) / 2);
    rt->beginWithClear(0, 0, 0, 0);
    rt->draw(rim);
    rt->end();
    rt->setPosition(size.width / 2, size.height / 2);
    addChild(rt, 0);
    light_ = rt;
}
