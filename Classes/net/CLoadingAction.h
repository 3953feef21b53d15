#pragma once

#include "engine/base/Ref.h"

namespace kv {
class LayerColor;
}

// The loading indicator of foreground requests. Starting it switches touch dispatch off at
// once and, after kSpinnerDelay seconds, shows a spinner over everything (a dimmed full-window
// layer with the turning loading image); stopping it removes the spinner and switches touch
// dispatch on again. Starting it again before the spinner appeared restarts the delay.
class CLoadingAction {
public:
    static CLoadingAction* GetInst();

    void start();
    void stop();

    bool isSpinnerShown() const { return spinner_.get() != nullptr; }
    kv::LayerColor* spinner() const { return spinner_.get(); }

    static constexpr float kSpinnerDelay = 1.0f;
    static constexpr const char* kImage = "uires/ui_3rd/common/image/loading.png";
    static constexpr int kSpinnerZOrder = 0x7fffff00;  // above every panel of its layer

private:
    CLoadingAction() = default;
    void showSpinner();

    kv::RefPtr<kv::LayerColor> spinner_;
};

// The loading indicator as scripts start and stop it.
struct LoadingAct {
    static void Start() { CLoadingAction::GetInst()->start(); }
    static void Halt() { CLoadingAction::GetInst()->stop(); }
};
