/*
 * Loads positioned animations and caches them by base name. LoadAni reads the frame count, passes
 * the sheet's frames through the shared SpriteFrameCache and builds a PosAnimation whose delay is
 * the current unit time. When that time changes, UpdateUnitTimeForPreloaded brings the cached
 * animations up to date.
 */
#include "Classes/anim/PosAniMgr.h"

#include "Classes/anim/AnimationMgr.h"
#include "Classes/app/base/ScriptBridge.h"
#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/sprite/SpriteFrameCache.h"

PosAnimation* PosAnimation::createWithSpriteFrames(const std::vector<kv::SpriteFrame*>& frames,
                                                   size_t count, float delay) {
    (void)count;
    auto* animation = kv::makeAutoreleased<PosAnimation>();
    for (kv::SpriteFrame* frame : frames) {
        if (!frame) break;
        animation->addFrame(frame, 1);
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    return animation;
}

kv::SpriteFrame* PosAnimation::getFirstFrame() const {
    if (getFrames().empty()) return nullptr;
    return static_cast<kv::SpriteFrame*>(getFrames().front().frame.get());
}

PosAniMgr* PosAniMgr::sharedMgr() {
    static PosAniMgr mgr;
    return &mgr;
}

PosAnimation* PosAniMgr::LoadAni(const std::string& base) {
    auto it = animations_.find(base);
    if (it != animations_.end()) return it->second.get();
    if (base.size() > 1023) {
        kv::log("Positioned animation name too long: %.64s...", base.c_str());
        return nullptr;
    }
    kv::FileSystem& files = kv::FileSystem::instance();
    std::string countText = files.readText(base + "_pi.txt").value_or(std::string());
    const int count = ParsePositionedFrameCount(countText);
    std::vector<kv::RefPtr<kv::SpriteFrame>> held;
    std::vector<kv::SpriteFrame*> frames;
    if (count > 0) {
        kv::SpriteFrameCache& cache = kv::SpriteFrameCache::instance();
        const std::string plist = files.fullPathFor(base + ".plist");
        const std::string png = files.fullPathFor(base + ".png");
        if (!plist.empty()) cache.addSpriteFramesWithFile(plist, png);
        for (int i = 0; i < count; ++i) {
            const std::string name = "@_" + std::to_string(i) + ".png";
            kv::SpriteFrame* frame = cache.findSpriteFrame(name);
            // A gap ends the animation: with "@_0.png" and "@_1.png" present and "@_2.png"
            // missing, two frames are kept whatever the count says.
            if (!frame) break;
            // Keeps the frame alive between the removal of its name from the cache and its
            // hand-over to the animation.
            held.emplace_back(frame);
            frames.push_back(frame);
            // Every positioned sheet uses the same frame names.
            cache.removeSpriteFrameByName(name);
        }
        // Clears what the loop did not reach; a later sheet could otherwise find these frames
        // under its own names.
        if (!plist.empty()) cache.removeSpriteFramesFromFile(plist);
    }
    PosAnimation* animation =
        PosAnimation::createWithSpriteFrames(frames, static_cast<size_t>(count), GetUnitTime());
    // An animation without frames is stored too, so missing files are not looked for again on each
    // call.
    animations_[base] = animation;
    return animation;
}

void PosAniMgr::UpdateUnitTimeForPreloaded() {
    const float unit = GetUnitTime();
    // The objects are changed in place, so pointers returned by LoadAni stay good.
    for (auto& [name, animation] : animations_) animation->setDelayPerUnit(unit);
}

void SyncPreloadedAnimations() {
    PosAniMgr::sharedMgr()->UpdateUnitTimeForPreloaded();
}
