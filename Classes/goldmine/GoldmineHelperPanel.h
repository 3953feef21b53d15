#pragma once

#include <string>

#include "Classes/ui/IBasePanel.h"

// The gold mine's rules, with the player's free occupations per day.
class CGoldmineHelperPanel : public IBasePanel {
public:
    static constexpr const char* kName = "CGoldmineHelperPanel";
    static constexpr const char* kLayout = "panel/goldmine_help_panel.json";

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    void Init() override;
};
