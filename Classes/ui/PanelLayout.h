#pragma once

#include <string>

#include "engine/ui/Widget.h"

// The panels' way to the layout cache.
// A new widget tree for the layout (autoreleased), or null when it cannot be read.
kv::ui::Widget* loadPanelLayout(const std::string& path);
// Makes the next load of the layout read its file again.
void forgetPanelLayout(const std::string& path);
