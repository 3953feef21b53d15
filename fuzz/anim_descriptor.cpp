// Frame animation descriptors and positioned frame counts come with the resource files and
// their updates: any bytes must read as a usable descriptor or as nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Classes/anim/AnimationMgr.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ST_AnimationData d = ParseAnimationDescriptor(text);
    if (d.frameCount < 0 || d.frameCount > kMaxAnimationFrames) __builtin_trap();
    if (!std::isfinite(d.delayPerUnit)) __builtin_trap();
    int count = ParsePositionedFrameCount(text);
    if (count < 0 || count > kMaxAnimationFrames) __builtin_trap();
    return 0;
}
