#pragma once

#include "engine/ui/ScriptCallbacks.h"

namespace kv {

class ScriptHandlerMgr;

// The script host's side of the widgets' handlers: handles of its ScriptHandlerMgr, called with
// the widget pushed as its script type. The host installs one when it starts.
class ScriptWidgetCallbacks final : public ui::ScriptCallbacks {
public:
    explicit ScriptWidgetCallbacks(ScriptHandlerMgr& handlers) : handlers_(handlers) {}

    void call(int handler, const ui::ScriptSender& sender) override;
    void call(int handler, const ui::ScriptSender& sender, int event) override;
    void release(int handler) override;

private:
    ScriptHandlerMgr& handlers_;
};

}  // namespace kv
