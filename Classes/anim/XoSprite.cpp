/*
 * Gives a sprite its own ambient light by writing the stored colour into the effects used for its
 * draw. Setting the light touches no other sprite.
 */
#include "Classes/anim/XoSprite.h"

XoSprite* XoSprite::create() {
    auto* s = new XoSprite();
    s->autorelease();
    return s;
}

XoSprite* XoSprite::createWithTexture(kv::Texture2D* texture) {
    auto* s = new XoSprite();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

XoSprite* XoSprite::createWithSpriteFrame(kv::SpriteFrame* frame) {
    auto* s = new XoSprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

void XoSprite::setAmbients(float r, float g, float b) {
    light_[0] = r;
    light_[1] = g;
    light_[2] = b;
}

kv::DrawEffects XoSprite::drawEffects() const {
    // The base effects come first, and only their light is replaced.
    kv::DrawEffects fx = Sprite::drawEffects();
    for (int i = 0; i < 3; ++i) fx.light[i] = light_[i];
    return fx;
}
