#pragma once

// The panel manager's screen services for scripts and feature code.
class UiMgr {
public:
    static void ScaleFocusToMinimum();
    static void MoveToTargetBy(float x, float y, float duration, float scale, bool clamp);
    static void updateDistributes();
    static float GetCurrentMinScale();
    static void ShakeScreen(float duration, float scale, int amplitude);
    // Touch dispatch off and on for the whole game.
    static void DisableTouch();
    static void EnableTouch();
};
