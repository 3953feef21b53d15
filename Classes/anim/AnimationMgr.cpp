/*
 * Loads frame animations from packed sheets or image folders and keeps them by path. GetAnimation
 * looks the path up and on a miss picks one of the two loaders; both get count, delay and repeat
 * flag through ReadDescriptor and end in addAnimation, which fills the two maps. Animations and
 * descriptor records sit in separate maps under the same path, so the repeat flag is looked up
 * after the load. The manager is a single instance built on demand, which purge() destroys.
 */
#include "Classes/anim/AnimationMgr.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"

namespace {

// The function-local static is built on first use; GetInst and purge work on this one slot.
std::unique_ptr<CAnimationMgr>& Instance() {
    static std::unique_ptr<CAnimationMgr> mgr;
    return mgr;
}

// atoi and strtod over a piece of text, saturating instead of overflowing.
int LeadingInt(std::string_view piece) {
    // The copy supplies the terminating zero that strtol needs and a string_view lacks; the cap of
    // 64 characters bounds the work on a long piece.
    std::string s(piece.substr(0, 64));
    long v = std::strtol(s.c_str(), nullptr, 10);
    // Where long has 64 bits this clamp does the saturating, so "3000000000" gives 2147483647;
    // where it has 32 bits strtol has already done it.
    return v > 2147483647L ? 2147483647 : v < -2147483647L - 1 ? -2147483647 - 1 : int(v);
}

float LeadingFloat(std::string_view piece) {
    std::string s(piece.substr(0, 64));
    float v = static_cast<float>(std::strtod(s.c_str(), nullptr));
    // Text such as "inf" or "nan" is a valid number to strtod, but must not become a frame delay,
    // so it reads as 0.
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

ST_AnimationData ParseAnimationDescriptor(std::string_view text) {
    std::string_view fields[3];
    size_t count = 0, start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Pieces past the third are counted but not stored: "8,0.1,1,5" ends with count 4 and is
        // refused below, as is empty text, which gives one empty piece.
        if (count < 3) fields[count] = piece;
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    ST_AnimationData data;
    if (count != 3) return data;
    data.frameCount = LeadingInt(fields[0]);
    data.delayPerUnit = LeadingFloat(fields[1]);
    // The number ends at the first character that cannot belong to it, so a line end after the 1
    // does no harm.
    data.repeatForever = LeadingInt(fields[2]) == 1;
    if (data.frameCount > kMaxAnimationFrames) {
        kv::log("Animation descriptor: %d frames is beyond %d", data.frameCount,
                kMaxAnimationFrames);
        // Only the count is cleared; delay and repeat keep what was read, and the loaders take a
        // count of 0 as nothing to load.
        data.frameCount = 0;
    }
    if (data.frameCount < 0) data.frameCount = 0;
    return data;
}

int ParsePositionedFrameCount(std::string_view text) {
    int count = LeadingInt(text);
    if (count > kMaxAnimationFrames) {
        kv::log("Positioned animation: %d frames is beyond %d", count, kMaxAnimationFrames);
        return 0;
    }
    return count < 0 ? 0 : count;
}

CAnimationMgr* CAnimationMgr::GetInst() {
    std::unique_ptr<CAnimationMgr>& mgr = Instance();
    if (!mgr) mgr.reset(new CAnimationMgr());
    return mgr.get();
}

void CAnimationMgr::purge() {
    // A pointer from an earlier GetInst dangles after this, so fetch the instance anew instead of
    // keeping it.
    Instance().reset();
}

ST_AnimationData CAnimationMgr::ReadDescriptor(const std::string& file) {
    if (file.size() > kMaxAnimationPath) {
        kv::log("Animation path too long: %.64s...", file.c_str());
        return ST_AnimationData();
    }
    // An unreadable file becomes empty text and so a zero count; the loaders treat a missing and a
    // malformed descriptor alike.
    std::string text = kv::FileSystem::instance().readText(file).value_or(std::string());
    return ParseAnimationDescriptor(text);
}

kv::Animation* CAnimationMgr::GetAnimation(const std::string& path, bool& repeatForever,
                                           bool discrete) {
    kv::Animation* animation = nullptr;
    // The key is the path alone, so `discrete` matters only on a miss.
    auto it = animations_.find(path);
    if (it != animations_.end()) {
        animation = it->second.get();
    } else {
        animation = discrete ? LoadDiscreteAnimation(path) : LoadAnimation(path);
    }
    // Asked after the load because addAnimation writes the record. A failed load leaves no record,
    // so the flag is false and the next call tries the files again.
    repeatForever = isRepeatForever(path);
    return animation;
}

kv::Animation* CAnimationMgr::LoadAnimation(const std::string& path) {
    ST_AnimationData data = ReadDescriptor(path + ".txt");
    if (data.frameCount == 0) return nullptr;
    const std::string plist = path + ".plist";
    kv::SpriteFrameCache& cache = kv::SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile(plist, path + ".png");
    // Owns the frames while the other list carries bare pointers; without it, removing the sheet
    // from the cache below could free them before the animation has them.
    std::vector<kv::RefPtr<kv::SpriteFrame>> held;
    std::vector<kv::Ref*> frames;
    held.reserve(data.frameCount);
    for (int i = 0; i < data.frameCount; ++i) {
        kv::SpriteFrame* frame = cache.findSpriteFrame(std::to_string(i) + ".png");
        // A missing picture becomes an empty frame, which keeps the frame count and timing of the
        // descriptor.
        held.emplace_back(frame ? frame : kv::SpriteFrame::createEmpty());
        frames.push_back(held.back().get());
    }
    // Every sheet names its frames "0.png", "1.png", ...: the next sheet must not find these.
    cache.removeSpriteFramesFromFile(plist);
    return addAnimation(path, frames, data);
}

kv::Animation* CAnimationMgr::LoadDiscreteAnimation(const std::string& path) {
    ST_AnimationData data = ReadDescriptor(path + "/descr.txt");
    if (data.frameCount == 0) return nullptr;
    std::vector<kv::RefPtr<kv::SpriteFrame>> held;
    std::vector<kv::Ref*> frames;
    held.reserve(data.frameCount);
    for (int i = 0; i < data.frameCount; ++i) {
        // Images are addressed by their full path, so folders cannot clash and no clean-up follows
        // as it does for a sheet.
        kv::Texture2D* texture =
            kv::TextureCache::instance().addImage(path + "/" + std::to_string(i) + ".png");
        held.emplace_back(texture ? kv::SpriteFrame::createWithTexture(texture)
                                  : kv::SpriteFrame::createEmpty());
        frames.push_back(held.back().get());
    }
    return addAnimation(path, frames, data);
}

kv::Animation* CAnimationMgr::addAnimation(const std::string& path,
                                           const std::vector<kv::Ref*>& frames,
                                           const ST_AnimationData& data) {
    kv::Animation* animation = kv::Animation::create(frames, data.delayPerUnit);
    data_.emplace(path, data);  // the first record of a path stays
    animations_[path] = animation;
    return animation;
}

bool CAnimationMgr::isRepeatForever(const std::string& path) const {
    auto it = data_.find(path);
    return it != data_.end() && it->second.repeatForever;
}

kv::SpriteFrame* CAnimationMgr::GetAnimationFirstFrame(const std::string& name) {
    bool repeat = false;
    kv::Animation* animation = GetAnimation("animation/effect/ui/" + name, repeat, false);
    if (!animation || animation->getFrames().empty()) return nullptr;
    // Both loaders put only SpriteFrame objects into the list, which makes this downcast valid.
    return static_cast<kv::SpriteFrame*>(animation->getFrames().front().frame.get());
}
