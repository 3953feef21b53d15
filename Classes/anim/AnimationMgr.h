#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/base/Ref.h"
#include "engine/sprite/SpriteFrame.h"

// One frame animation descriptor: "count,delay,repeat" (repeat exactly 1 = forever).
struct ST_AnimationData {
    int frameCount = 0;
    float delayPerUnit = 0;
    bool repeatForever = false;
};

// Frame counts above this are a damaged descriptor, not an animation.
constexpr int kMaxAnimationFrames = 1024;
// The longest descriptor or frame file name, as the loaders build them.
constexpr size_t kMaxAnimationPath = 255;

// Reads a descriptor text: exactly three fields split at "," (empty fields kept), or all
// zeros. A count above kMaxAnimationFrames reads as 0 (logged).
ST_AnimationData ParseAnimationDescriptor(std::string_view text);

// The frame count of a positioned animation's side file: its leading decimal number, 0 when
// there is none or it is above kMaxAnimationFrames (logged).
int ParsePositionedFrameCount(std::string_view text);

// The frame animations of the game, loaded once per path and kept until purge(): a packed
// sheet ("%s.txt", "%s.plist", "%s.png" with frames "%d.png") or a folder of images
// ("%s/descr.txt", "%s/%d.png"). Main thread only.
class CAnimationMgr {
public:
    static CAnimationMgr* GetInst();
    // Releases the caches; the next GetInst starts empty.
    static void purge();

    // The cached animation for exactly `path`, loaded on a miss (discrete: the image folder
    // form); repeatForever is what the path's descriptor says. Null when it cannot be loaded.
    kv::Animation* GetAnimation(const std::string& path, bool& repeatForever, bool discrete);
    kv::Animation* LoadAnimation(const std::string& path);
    kv::Animation* LoadDiscreteAnimation(const std::string& path);
    // False for a path never loaded.
    bool isRepeatForever(const std::string& path) const;
    // The first frame of the packed animation "animation/effect/ui/<name>", or null.
    kv::SpriteFrame* GetAnimationFirstFrame(const std::string& name);

    size_t cachedCount() const { return animations_.size(); }

private:
    CAnimationMgr() = default;
    static ST_AnimationData ReadDescriptor(const std::string& file);
    kv::Animation* addAnimation(const std::string& path, const std::vector<kv::Ref*>& frames,
                                const ST_AnimationData& data);

    std::unordered_map<std::string, kv::RefPtr<kv::Animation>> animations_;
    std::map<std::string, ST_AnimationData> data_;
};
