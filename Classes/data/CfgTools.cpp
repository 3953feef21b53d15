/*
 * Turns quality names from the tables into numbers and forwards their text to CGameDataMgr.
 */
#include "Classes/data/CfgTools.h"

#include "Classes/data/GameDataMgr.h"

namespace VX_TOOLS {

// The match is exact and case-sensitive: "red" gives 4, "Red" gives -1.
int TransferQuality(std::string_view name) {
    if (name == "red") return E_ROLE_QUALITY_RED;
    if (name == "orange") return E_ROLE_QUALITY_ORANGE;
    if (name == "purple") return E_ROLE_QUALITY_PURPLE;
    if (name == "blue") return E_ROLE_QUALITY_BLUE;
    if (name == "green") return E_ROLE_QUALITY_GREEN;
    return E_ROLE_QUALITY_ERROR;
}

std::string GetTextForCfg(std::string_view text) {
    return CGameDataMgr::GetTextForCfg(text);
}

}  // namespace VX_TOOLS
