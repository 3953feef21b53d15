#pragma once

#include <string>
#include <string_view>

// Hero and item quality as the tables name it.
enum E_ROLE_QUALITY {
    E_ROLE_QUALITY_ERROR = -1,
    E_ROLE_QUALITY_GREEN = 0,
    E_ROLE_QUALITY_BLUE,
    E_ROLE_QUALITY_PURPLE,
    E_ROLE_QUALITY_ORANGE,
    E_ROLE_QUALITY_RED,
    E_ROLE_QUALITY_COUNT,
};

namespace VX_TOOLS {

// "green" 0 … "red" 4 (`E_ROLE_QUALITY`); any other name -1.
int TransferQuality(std::string_view name);
// The hook every display text of the tables passes on loading (see CGameDataMgr).
std::string GetTextForCfg(std::string_view text);

}  // namespace VX_TOOLS
