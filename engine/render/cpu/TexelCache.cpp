/*
 * Turns texture pixels into the premultiplied texels and opacity runs the span loops read, redoing
 * the work only when a texture's revision differs from the one stored with its copy.
 */
#include "engine/render/cpu/TexelCache.h"

#include "engine/render/cpu/Spans.h"
#include "engine/render/cpu/Surface.h"

namespace kv::cpu {

namespace {

// Rounding never lifts a colour above its alpha, which premultiplied compositing relies on: 200 at
// alpha 128 gives 100.
void premultiply(const uint8_t* rgba, size_t count, std::vector<uint32_t>& out) {
    out.resize(count);
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        uint32_t a = rgba[3];
        if (a == 255)
            out[i] = packRGBA(rgba[0], rgba[1], rgba[2], 255);
        else if (a == 0)
            out[i] = 0;
        else
            out[i] = packRGBA(div255(rgba[0] * a), div255(rgba[1] * a), div255(rgba[2] * a), a);
    }
}

}  // namespace

const TexelImage* TexelCache::get(Texture2D* texture) {
    if (!texture) return nullptr;
    Entry& e = entries_[texture];
    // Holding a reference also stops the address, used as the map key, from passing to another
    // texture.
    if (!e.texture) e.texture = texture;
    if (e.valid && e.revision == texture->revision()) return &e.image;
    if (e.valid) {
        // Moving keeps the vectors' buffers in place, so texel pointers taken earlier stay good.
        replaced_.push_back(std::move(e.image));
        e.image = TexelImage();
    }
    const uint8_t* px = texture->pixels();
    e.revision = texture->revision();
    e.valid = px != nullptr;
    // The entry stays invalid, so the next call asks for the pixels again.
    if (!px) {
        e.image = TexelImage();
        return nullptr;
    }
    e.image.width = texture->pixelsWide();
    e.image.height = texture->pixelsHigh();
    premultiply(px, size_t(e.image.width) * size_t(e.image.height), e.image.texels);
    e.image.runs.resize(e.image.texels.size());
    for (int y = 0; y < e.image.height; ++y) {
        size_t row = size_t(y) * size_t(e.image.width);
        texelRuns(e.image.texels.data() + row, e.image.width, e.image.runs.data() + row);
    }
    return &e.image;
}

void TexelCache::purge() {
    dropReplaced();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture->refCount() <= 1)
            it = entries_.erase(it);
        else
            ++it;
    }
}

}  // namespace kv::cpu
