#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/base/Ref.h"
#include "engine/sprite/SpriteFrame.h"

// A frame of a positioned animation: one sprite frame of one delay unit.
using PosAnimationFrame = kv::AnimationFrame;

// The animation that PosAnimate plays: frames of one unit each, one loop.
class PosAnimation : public kv::Animation {
public:
    // One frame per sprite frame up to the first null one (count is only the list's size).
    static PosAnimation* createWithSpriteFrames(const std::vector<kv::SpriteFrame*>& frames,
                                                size_t count, float delay);
    // Null when there are no frames.
    kv::SpriteFrame* getFirstFrame() const;
};

// The positioned animations by base name: "%s_pi.txt" holds the frame count, "%s.plist" and
// "%s.png" the sheet with frames "@_%d.png". Loaded once and kept for the process.
class PosAniMgr {
public:
    static PosAniMgr* sharedMgr();

    // The cached animation, loaded on a miss (a missing count file caches an empty one).
    PosAnimation* LoadAni(const std::string& baseName);
    // Every cached animation takes the current unit time as its delay per unit.
    void UpdateUnitTimeForPreloaded();

    size_t cachedCount() const { return animations_.size(); }
    // Forgets every animation (tests; the game keeps them for the process).
    void clear() { animations_.clear(); }

private:
    PosAniMgr() = default;
    std::unordered_map<std::string, kv::RefPtr<PosAnimation>> animations_;
};

// The same as PosAniMgr::sharedMgr()->UpdateUnitTimeForPreloaded(); the battle field calls it
// when it opens, when its speed changes and when it closes.
void SyncPreloadedAnimations();
