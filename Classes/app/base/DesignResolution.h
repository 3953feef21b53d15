#pragma once

#include "engine/base/Types.h"

// The design resolution for a frame of `width` x `height` pixels. It always has the frame's
// aspect ratio: on a large frame (at least 960x640 and bigger than it) it fits inside 1136x768,
// on a smaller one it contains 960x640. Ratios within 0.0001 of the reference (1136/768, or 1.5)
// give the reference size itself.
kv::Size chooseDesignResolution(float width, float height);
