/*
 * Thin free functions over the shared data manager; the first call that needs a table loads them
 * all.
 */
#include "Classes/data/LocalText.h"

#include "Classes/data/GameDataMgr.h"

const char* getLocalStringValue(const char* key) {
    return CGameDataMgr::GetInst()->GetLocalTextValue(key);
}

int getLocalString(const char* key, std::string& out) {
    // Reads no table; a null key stores an empty string.
    out = CGameDataMgr::GetTextForCfg(key ? key : "");
    return 1;
}

const char* getResourcePath(const char* key) {
    return CGameDataMgr::GetInst()->GetResourcePath(key);
}

std::string getResourceServerUri(int platform) {
    return CGameDataMgr::GetInst()->GetResourceUri(platform);
}
