#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/sprite/Sprite.h"

// A picture drawn grey outside a mask: where the mask's red channel is below 0.2 the picture
// turns grey (dot(rgb, (0.399, 0.187, 0.214)) x alpha), elsewhere it keeps its colours. The mask
// is sampled at the same texture coordinate. With ordinary on it draws plainly.
class XCrossSprite : public kv::Sprite {
public:
    static constexpr const char* kProgram = "ShaderCrossMask";

    // Null when the picture is missing; a missing mask greys the whole picture.
    static XCrossSprite* create(const std::string& picture, const std::string& mask);
    static XCrossSprite* createWithTextures(kv::Texture2D* picture, kv::Texture2D* mask);

    void setOrdinary(bool ordinary);
    bool isOrdinary() const { return ordinary_; }
    kv::Sprite* getMask() const { return mask_.get(); }

    void draw(kv::DrawSink& sink, const kv::DrawState& state) override;

    // The fragment rule on one straight-alpha texel (RGBA) under a mask red value (0..255).
    static void crossTexel(const uint8_t in[4], uint8_t maskRed, uint8_t out[4]);

protected:
    XCrossSprite() = default;

private:
    bool initCross(kv::Texture2D* picture, kv::Texture2D* mask);
    kv::Texture2D* crossed();

    kv::RefPtr<kv::Sprite> mask_;
    bool ordinary_ = false;
    // The picture as the program draws it, made again when either texture changes.
    kv::RefPtr<kv::Texture2D> crossed_;
    const kv::Texture2D* crossedFrom_ = nullptr;
    const kv::Texture2D* crossedMask_ = nullptr;
    uint32_t crossedRevision_ = 0;
};
