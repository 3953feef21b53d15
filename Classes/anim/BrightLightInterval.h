#pragma once

#include "engine/actions/Action.h"

class XoSprite;

// The flash of a hit soldier: the sprite turns grey and a light rises from 0 to `amplitude`
// at half time and falls back to 0; from half time on the standard program is back (when
// restoreShader). Only XoSprite targets change; any other node is left as it is.
class BrightLightInterval : public kv::ActionInterval {
public:
    static BrightLightInterval* create(double duration, float amplitude = 1.0f,
                                       bool restoreShader = true);
    BrightLightInterval(double duration, float amplitude, bool restoreShader);

    void startWithTarget(kv::Node* target) override;
    void update(float t) override;
    void stop() override;
    BrightLightInterval* clone() const override;

private:
    float amplitude_;
    bool restoreShader_;
    bool restored_ = false;
    XoSprite* sprite_ = nullptr;  // the target when it is one (not retained, like the target)
};
