/*
 * Maps names to shared textures in two layers. textures_ owns them through RefPtr, keyed by full
 * path or by a caller's key; resolved_ is a shortcut from requested names to raw pointers into it.
 * addImage tries the shortcut, then find(), then loads the file. Because resolved_ owns nothing,
 * each change to textures_ must be followed by forgetResolvedNames(), or a name could lead to a
 * destroyed or replaced texture.
 */
#include "engine/texture/TextureCache.h"

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kv {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// The exact key is tried first, so a texture registered under a name wins over a file of that
// name. Only then is the file search asked for a full path, which is the costly part.
std::unordered_map<std::string, RefPtr<Texture2D>>::iterator TextureCache::find(
    const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end() || key.empty()) return it;
    std::string full = FileSystem::instance().fullPathFor(key);
    return full.empty() ? textures_.end() : textures_.find(full);
}

// A new generation means the file search may now answer differently, so all shortcuts are dropped
// and this call reports a miss. The textures themselves stay cached under their full paths.
Texture2D* TextureCache::resolvedName(const std::string& name) {
    uint64_t generation = FileSystem::instance().cacheGeneration();
    if (generation != resolvedGeneration_) {
        forgetResolvedNames();
        resolvedGeneration_ = generation;
        return nullptr;
    }
    auto it = resolved_.find(name);
    return it == resolved_.end() ? nullptr : it->second;
}

// Say "a.png" resolves to "/res/a.png". The first call loads it and stores it under the full path,
// the second finds it there through find() and records the short name, and the third is answered
// by resolved_ alone.
Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture2D* known = resolvedName(name)) return known;
    auto hit = find(name);
    if (hit != textures_.end()) {
        resolved_.emplace(name, hit->second.get());
        return hit->second.get();
    }

    std::string full = FileSystem::instance().fullPathFor(name);
    Texture2D* tex = full.empty() ? nullptr : Texture2D::createWithFile(full);
    if (!tex) {
        // insert() reports true only the first time a name is added, which limits the log to one
        // line per name. The load itself is tried again on every call.
        if (reportedMissing_.insert(name).second)
            log(full.empty() ? "image not found: %s" : "image unreadable: %s", name.c_str());
        return nullptr;
    }
    textures_[full] = tex;
    forgetResolvedNames();
    return tex;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (key.empty() || !texture) return;
    textures_[key] = texture;
    // Needed even for a new key: "a.png" may already be a shortcut to a file texture, which would
    // hide the one just registered.
    forgetResolvedNames();
}

// With an empty key the texture is still returned, but addTexture ignores it and the cache holds
// no reference.
Texture2D* TextureCache::addPixels(const std::string& key, int width, int height,
                                   const uint8_t* rgba) {
    Texture2D* tex = Texture2D::createWithPixels(width, height, rgba);
    if (tex) addTexture(key, tex);
    return tex;
}

Texture2D* TextureCache::textureForKey(const std::string& key) {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Searches every entry. A texture registered under two keys gives whichever the map reaches first,
// in no fixed order.
std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    for (auto& [key, tex] : textures_)
        if (tex.get() == texture) return key;
    return "";
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it == textures_.end()) return;
    textures_.erase(it);
    forgetResolvedNames();
}

void TextureCache::removeTexture(const Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            forgetResolvedNames();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own RefPtr. erase() returns the next entry, so the loop must
        // not advance as well.
        if (it->second->refCount() == 1) {
            it = textures_.erase(it);
            forgetResolvedNames();
        } else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    forgetResolvedNames();
    reportedMissing_.clear();
}

}  // namespace kv
