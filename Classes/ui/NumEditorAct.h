#pragma once

// The number editor of script panels (the plus and minus buttons of a count): one step per
// tap, or steps that repeat while a button is held. The steps are the scripts' own handlers;
// the editor only times them. One shared instance. Main thread only.
class CNumEditorAct {
public:
    static CNumEditorAct* getInst();

    // One step now.
    void numAddOnce();
    void numDecOnce();
    // One step now, then one every kRepeat seconds after kHoldDelay, until stop().
    void numAdd();
    void numDec();
    // The handle of the script function of each step; 0 keeps none. The handle held before
    // is released.
    void registerScriptNumAddHandler(int handler);
    void registerScriptNumDecHandler(int handler);
    void stop();
    bool isRepeating() const { return repeating_ != 0; }

    static constexpr float kHoldDelay = 0.4f;
    static constexpr float kRepeat = 0.1f;
    static constexpr const char* kTimerKey = "CNumEditorAct";

private:
    CNumEditorAct() = default;
    void start(int direction);
    void step(int direction);

    int addHandler_ = 0;
    int decHandler_ = 0;
    int repeating_ = 0;  // +1 adding, -1 taking away, 0 still
};
