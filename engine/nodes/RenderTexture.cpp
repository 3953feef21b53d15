/*
 * Manages a pixel texture that nodes are drawn into, and shows it through a child sprite. begin()
 * and end() bracket the drawing and forward to the installed backend, if there is one; draw() is
 * refused outside that bracket. clear() and saveToFile() work on the texture's pixels directly and
 * need neither the bracket nor a backend.
 */
#include "engine/nodes/RenderTexture.h"

#include <algorithm>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/texture/Png.h"

namespace kv {

namespace {

uint8_t toByte(float v) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1 becomes 255.5, which is cut to
    // 255.
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Accepts names such as "shots/a.png" and checks them part by part. A leading or trailing slash,
// an empty part as in "a//b", and the parts "." and ".." are refused.
bool safeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.back() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        // For the last part npos is passed as the length, which takes the rest of the name.
        std::string part = name.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    Texture2D* tex = Texture2D::createWithPixels(pixelsWide, pixelsHigh);
    if (!tex) {
        log("render texture: bad size %dx%d", pixelsWide, pixelsHigh);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    rt->autorelease();
    rt->texture_ = tex;
    rt->setAnchorPoint(Vec2(0.5f, 0.5f));
    rt->setContentSize(Size(float(pixelsWide), float(pixelsHigh)));
    rt->sprite_ = Sprite::createWithTexture(tex);
    // Half the pixel size is the middle of the content box set above.
    rt->sprite_->setPosition(float(pixelsWide) / 2, float(pixelsHigh) / 2);
    rt->addChild(rt->sprite_);
    return rt;
}

void RenderTexture::begin() {
    // A repeated begin() is ignored, so brackets do not nest and the first end() closes the
    // drawing.
    if (drawing_) return;
    drawing_ = true;
    if (RenderTextureBackend* backend = RenderTextureBackend::installed())
        backend->begin(*texture_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::draw(Node* node) {
    if (!node) return;
    if (!drawing_) {
        log("render texture: draw outside begin/end");
        return;
    }
    RenderTextureBackend* backend = RenderTextureBackend::installed();
    if (!backend) {
        // Static, so the message is logged once per process and not for each node drawn.
        static bool reported = false;
        if (!reported) log("render texture: no renderer, nodes are not drawn");
        reported = true;
        return;
    }
    backend->draw(*texture_, *node);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    if (RenderTextureBackend* backend = RenderTextureBackend::installed()) backend->end(*texture_);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    uint8_t* px = texture_->mutablePixels();
    if (!px) return;
    const uint8_t c[4] = {toByte(r), toByte(g), toByte(b), toByte(a)};
    // Widened to size_t before multiplying, so the pixel count is not limited by int. Each pixel
    // takes four bytes in the order r, g, b, a.
    size_t n = size_t(texture_->pixelsWide()) * size_t(texture_->pixelsHigh());
    for (size_t i = 0; i < n; ++i) std::copy(c, c + 4, px + i * 4);
}

bool RenderTexture::saveToFile(const std::string& name) {
    const std::string& dir = FileSystem::instance().writableDir();
    if (dir.empty() || !safeRelativeName(name)) {
        log("render texture: refusing to save to \"%s\"", name.c_str());
        return false;
    }
    const uint8_t* px = texture_->pixels();
    int w = texture_->pixelsWide(), h = texture_->pixelsHigh();
    // Directory and name are joined as they stand, with no separator added. Without pixels nothing
    // is written and the result is false.
    return px && writePng(dir + name, px, w, h);
}

}  // namespace kv
