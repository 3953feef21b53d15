/*
 * Draws a picture with its texels greyed wherever a mask's red is low, working the result out on
 * the CPU. draw takes the sprite's own quad and replaces its texture with the one from crossed(),
 * which applies crossTexel to each texel and keeps the result until its inputs change. In ordinary
 * mode the base sprite draws instead.
 */
#include "Classes/anim/XCrossSprite.h"

#include <algorithm>
#include <vector>

#include "engine/scene/NodeVisitor.h"
#include "engine/texture/TextureCache.h"

namespace {

kv::Texture2D* loadTexture(const std::string& file) {
    return file.empty() ? nullptr : kv::TextureCache::instance().addImage(file);
}

}  // namespace

XCrossSprite* XCrossSprite::create(const std::string& picture, const std::string& mask) {
    return createWithTextures(loadTexture(picture), loadTexture(mask));
}

XCrossSprite* XCrossSprite::createWithTextures(kv::Texture2D* picture, kv::Texture2D* mask) {
    if (!picture) return nullptr;
    auto* s = new XCrossSprite();
    s->initCross(picture, mask);
    s->autorelease();
    return s;
}

bool XCrossSprite::initCross(kv::Texture2D* picture, kv::Texture2D* mask) {
    if (!initWithTexture(picture)) return false;
    // Without a mask mask_ stays null, and crossed() then reads red as 0 throughout.
    if (mask) mask_ = kv::Sprite::createWithTexture(mask);
    setOrdinary(false);
    return true;
}

void XCrossSprite::setOrdinary(bool ordinary) {
    ordinary_ = ordinary;
    setProgramName(ordinary ? kDefaultProgram : kProgram);
}

void XCrossSprite::crossTexel(const uint8_t in[4], uint8_t maskRed, uint8_t out[4]) {
    // m >= 0.2 keeps the colour.
    if (maskRed * 5 >= 255) {
        // Red 51 gives exactly 255 and is the lowest value to get here; 50 gives 250 and goes
        // grey.
        std::copy(in, in + 4, out);
        return;
    }
    float a = in[3] / 255.0f;
    // The weights add up to 0.8, so opaque white becomes 204, and white at alpha 128 becomes 102.
    float grey = (in[0] * 0.399f + in[1] * 0.187f + in[2] * 0.214f) * a;
    auto g = uint8_t(std::min(255.0f, grey + 0.5f));
    out[0] = out[1] = out[2] = g;
    out[3] = in[3];
}

kv::Texture2D* XCrossSprite::crossed() {
    kv::Texture2D* picture = getTexture();
    kv::Texture2D* mask = mask_ ? mask_->getTexture() : nullptr;
    if (!picture) return nullptr;
    // The revision catches a picture whose pixels changed under the same pointer. The mask is
    // compared by pointer only.
    if (crossed_ && crossedFrom_ == picture && crossedMask_ == mask &&
        crossedRevision_ == picture->revision()) {
        return crossed_.get();
    }
    const uint8_t* src = picture->pixels();
    if (!src) return nullptr;
    const uint8_t* msk = mask ? mask->pixels() : nullptr;
    int w = picture->pixelsWide(), h = picture->pixelsHigh();
    int mw = mask ? mask->pixelsWide() : 0, mh = mask ? mask->pixelsHigh() : 0;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t red = 0;
            if (msk) {
                // The same texture coordinate in the mask, nearest texel.
                int mx = std::min(mw - 1, int((x + 0.5f) * mw / w));
                // For a picture 4 high and a mask 2 high, y = 1 gives 0.75 and row 0, y = 2 gives
                // 1.25 and row 1.
                int my = std::min(mh - 1, int((y + 0.5f) * mh / h));
                red = msk[(size_t(my) * mw + mx) * 4];
            }
            size_t i = (size_t(y) * w + x) * 4;
            crossTexel(src + i, red, &out[i]);
        }
    }
    crossed_ = kv::Texture2D::createWithPixels(w, h, out.data());
    crossedFrom_ = picture;
    crossedMask_ = mask;
    crossedRevision_ = picture->revision();
    return crossed_.get();
}

void XCrossSprite::draw(kv::DrawSink& sink, const kv::DrawState& state) {
    if (ordinary_) {
        Sprite::draw(sink, state);
        return;
    }
    kv::TexturedQuad q;
    if (!quad(state, q)) return;
    kv::Texture2D* tex = crossed();
    if (!tex) return;
    q.texture = tex;
    sink.texturedQuad(q, drawEffects());
}
