#include "Classes/player/Userdata.h"

#include <algorithm>

CUserdata* CUserdata::GetInst() {
    static CUserdata* inst = new CUserdata();
    return inst;
}

bool CUserdata::IsInTeam(int heroId) const {
    return std::find(team_.begin(), team_.end(), heroId) != team_.end();
}

bool CUserdata::ReplaceInTeam(int oldId, int newId) {
    auto it = std::find(team_.begin(), team_.end(), oldId);
    if (it == team_.end()) return false;
    *it = newId;
    return true;
}
