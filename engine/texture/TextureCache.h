#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/texture/Texture2D.h"

namespace kv {

// Process-wide textures by name. File textures are found through FileSystem and keyed by their
// full path, so two names of one file share a texture. A missing or unreadable image is logged
// once per name and gives null (the caller shows an empty sprite); it is not remembered as
// missing, so a file that appears later (a downloaded update) loads on the next request.
class TextureCache {
public:
    static TextureCache& instance();

    // The cached texture for `name`, loading its header on a miss.
    Texture2D* addImage(const std::string& name);
    // Registers a texture under a key of the caller's choosing (render targets, tests). An
    // existing texture with the key is replaced.
    void addTexture(const std::string& key, Texture2D* texture);
    // Makes a texture from RGBA pixels and registers it under `key`; null for a bad size.
    Texture2D* addPixels(const std::string& key, int width, int height, const uint8_t* rgba);

    // Lookup without loading: by key, or by the full path the name resolves to.
    Texture2D* textureForKey(const std::string& key);
    // The key a texture is cached under, or "".
    std::string keyForTexture(const Texture2D* texture) const;

    void removeTextureForKey(const std::string& key);
    void removeTexture(const Texture2D* texture);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    // Drops every texture and forgets which missing names were logged.
    void removeAllTextures();
    size_t textureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>>::iterator find(const std::string& key);
    // Names already resolved to a cached texture: one lookup instead of the key, the file search
    // and the full path. Valid while the cache and the file search's answers stay the same.
    Texture2D* resolvedName(const std::string& name);
    void forgetResolvedNames() { resolved_.clear(); }

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, Texture2D*> resolved_;
    uint64_t resolvedGeneration_ = 0;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace kv
