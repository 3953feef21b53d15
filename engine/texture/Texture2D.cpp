/*
 * Holds an image's size from creation and its pixels only once someone asks for them. File
 * textures start with the header's size and an empty pixel vector, which decode() fills; textures
 * made from pixels start full and so never reach the file path. An empty pixels_ therefore means
 * "not decoded", and unloadPixels returns a file texture to that state. The revision number tells
 * users of the pixels that an earlier copy may be out of date.
 */
#include "engine/texture/Texture2D.h"

#include <stb/stb_image.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/texture/ImageHeader.h"

namespace kv {

namespace {
// Atomic, so decodes on several threads would still be counted correctly.
std::atomic<uint64_t> g_decodes{0};
}

uint64_t Texture2D::decodeCount() {
    return g_decodes.load();
}

// The result is autoreleased: a caller that wants to keep it must take its own reference.
Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    auto info = readImageHeader(fullPath);
    if (!info) return nullptr;
    auto* tex = new Texture2D();
    tex->filePath_ = fullPath;
    tex->width_ = info->width;
    tex->height_ = info->height;
    tex->autorelease();
    return tex;
}

Texture2D* Texture2D::createWithPixels(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    auto* tex = new Texture2D();
    tex->width_ = width;
    tex->height_ = height;
    // Four bytes per pixel, so 100x50 needs 20000 bytes; `rgba` must hold at least that many.
    size_t bytes = size_t(width) * size_t(height) * 4;
    tex->pixels_.assign(bytes, 0);
    if (rgba) std::memcpy(tex->pixels_.data(), rgba, bytes);
    tex->autorelease();
    return tex;
}

// Fills pixels_ or returns false. A failure sets decodeFailed_, which nothing resets, so a broken
// file is read and logged once and later calls return at once.
bool Texture2D::decode() {
    if (!pixels_.empty()) return true;
    if (decodeFailed_ || filePath_.empty()) return false;
    auto bytes = FileSystem::readFile(filePath_);
    // stb takes the length as an int, so a larger file has to be refused before the cast.
    if (!bytes || bytes->empty() || bytes->size() > size_t(INT_MAX)) {
        log("texture %s: cannot read the file", filePath_.c_str());
        decodeFailed_ = true;
        return false;
    }
    int w = 0, h = 0, comp = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; comp only receives the file's
    // own channel count and isn't used.
    stbi_uc* data = stbi_load_from_memory(bytes->data(), int(bytes->size()), &w, &h, &comp, 4);
    // Counted before the result is checked, so a failed decode counts too, while an unreadable
    // file doesn't.
    ++g_decodes;
    if (!data) {
        log("texture %s: cannot decode (%s)", filePath_.c_str(), stbi_failure_reason());
        decodeFailed_ = true;
        return false;
    }
    // Sprites were sized from the header; a body that disagrees is a broken file.
    if (w != width_ || h != height_) {
        log("texture %s: decoded size %dx%d differs from the header's %dx%d", filePath_.c_str(), w,
            h, width_, height_);
        stbi_image_free(data);
        decodeFailed_ = true;
        return false;
    }
    pixels_.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

const uint8_t* Texture2D::pixels() {
    return decode() ? pixels_.data() : nullptr;
}

// The revision goes up when the pointer is handed out, not when pixels are written. Call this
// again for each round of changes, or a renderer comparing revisions will miss the later ones.
uint8_t* Texture2D::mutablePixels() {
    if (!decode()) return nullptr;
    ++revision_;
    return pixels_.data();
}

// Pointers from pixels() and mutablePixels() are invalid after this. Without a file there is
// nothing to decode again from, so those pixels stay.
void Texture2D::unloadPixels() {
    if (filePath_.empty()) return;
    pixels_.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory back.
    pixels_.shrink_to_fit();
    ++revision_;
}

}  // namespace kv
