/*
 * Turns a frame's pixel size into a design size by comparing its aspect ratio with that of one of
 * two reference sizes.
 */
#include "Classes/app/base/DesignResolution.h"

namespace {

constexpr float kTolerance = 0.0001f;

}  // namespace

kv::Size chooseDesignResolution(float width, float height) {
    // Written as negated comparisons so that NaN also ends in the default size.
    if (!(width > 0) || !(height > 0)) return kv::Size(960, 640);
    const float r = width / height;
    // A 960x640 frame is the small reference itself (design 960x640), not a large screen.
    const bool large = width >= 960 && height >= 640 && (width > 960 || height > 640);
    if (large) {
        const float diff = r - 1136.0f / 768.0f;
        // A 1920x1080 frame has ratio 1.778, above 1.479, so the width stays 1136 and the height
        // becomes 639.
        if (diff > kTolerance) return kv::Size(1136, 1136 / r);
        if (diff < -kTolerance) return kv::Size(r * 768, 768);
        return kv::Size(1136, 768);
    }
    const float diff = r - 1.5f;
    // An 800x480 frame has ratio 1.667, so the height stays 640 and the width grows to about 1067.
    if (diff > kTolerance) return kv::Size(r * 640, 640);
    if (diff < -kTolerance) return kv::Size(960, 960 / r);
    return kv::Size(960, 640);
}
