#pragma once

namespace kv {

// A node whose picture gets a light colour added (rgb + light x alpha), for flashes and light
// sweeps. Sprite subclasses that want it implement this; renderers ask with dynamic_cast.
class AmbientLight {
public:
    virtual ~AmbientLight() = default;
    // Three components, 0..1 (0, 0, 0: no light).
    virtual const float* ambientLight() const = 0;
};

}  // namespace kv
