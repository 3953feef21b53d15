/*
 * Adds a light colour to a sprite by way of its draw effects, so setAmbients only stores the
 * values that the next draw picks up.
 */
#include "Classes/anim/XSprite.h"

XSprite* XSprite::create() {
    auto* s = new XSprite();
    s->autorelease();
    return s;
}

XSprite* XSprite::create(const std::string& file) {
    auto* s = new XSprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

XSprite* XSprite::createWithTexture(kv::Texture2D* texture) {
    auto* s = new XSprite();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

void XSprite::setAmbients(float r, float g, float b) {
    light_[0] = r;
    light_[1] = g;
    light_[2] = b;
}

kv::DrawEffects XSprite::drawEffects() const {
    // Starts from the base effects so that everything but the light is kept.
    kv::DrawEffects fx = Sprite::drawEffects();
    for (int i = 0; i < 3; ++i) fx.light[i] = light_[i];
    return fx;
}
