#pragma once

#include "engine/ui/Panel.h"

// The panel kind that script-made plug-in frames use; a panel in every respect.
class McPlugInWidget : public kv::ui::Panel {
public:
    static McPlugInWidget* create() { return kv::makeAutoreleased<McPlugInWidget>(); }
    ~McPlugInWidget() override = default;
};
