// Sprite-sheet property lists come with downloaded resources: parse arbitrary bytes and load
// the result against a small image, which also exercises the frame bounds checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/log/Log.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/SpriteSheetParser.h"
#include "engine/texture/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    std::string xml(reinterpret_cast<const char*>(data), size);
    kv::parseSpriteSheet(xml, "fuzz");
    auto& cache = kv::SpriteFrameCache::instance();
    cache.addSpriteFramesWithData("fuzz", xml, kv::Texture2D::createWithPixels(64, 32));
    for (const char* name : {"0.png", "1.png", "@_0.png"})
        if (auto* f = cache.findSpriteFrame(name)) (void)f->textureRegion();
    cache.removeSpriteFramesFromFile("fuzz");
    cache.removeSpriteFrames();
    kv::AutoreleasePool::instance().drain();
    return 0;
}
