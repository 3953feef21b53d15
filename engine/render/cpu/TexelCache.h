#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/texture/Texture2D.h"

namespace kv::cpu {

// A texture's pixels premultiplied by alpha and packed, the form the span loops sample.
struct TexelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
    std::vector<uint8_t> runs;  // opacity runs of each row (texelRuns)
};

// Premultiplied copies of the textures drawn, kept while anything else holds the texture and
// made again when its pixels change (render targets bump the revision).
class TexelCache {
public:
    // Null when the texture's pixels cannot be had (undecodable file).
    const TexelImage* get(Texture2D* texture);
    // Drops the copies of textures that only this cache still holds, and those replaced since
    // the last purge.
    void purge();
    // Drops the replaced copies only (no draw may still read them).
    void dropReplaced() { replaced_.clear(); }
    void clear() {
        entries_.clear();
        replaced_.clear();
    }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        uint32_t revision = 0;
        bool valid = false;
        TexelImage image;
    };
    std::unordered_map<const Texture2D*, Entry> entries_;
    // Copies made stale by a change of pixels: draws recorded earlier in the frame still read
    // them (purge runs between frames).
    std::vector<TexelImage> replaced_;
};

}  // namespace kv::cpu
