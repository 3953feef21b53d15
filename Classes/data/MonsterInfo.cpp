/*
 * Answers questions about a monster by id, starting from its table row. Skill name and soldier
 * title take a second lookup, with keys read from that row, and a miss at either step gives "".
 */
#include "Classes/data/MonsterInfo.h"

#include "Classes/data/GameDataMgr.h"
#include "Classes/data/StringUtil.h"

const SmonsterCfg* getMonsterCfgByID(int id) {
    return CGameDataMgr::GetInst()->GetMonsterData(id);
}

std::string getMonsterRes(int id, int type) {
    const SmonsterCfg* monster = getMonsterCfgByID(id);
    if (!monster) return "";
    // Works on a copy, so the shared record keeps its name. For type 0, "wolf_big.png" becomes
    // "uires/ui_3rd/icon/wolf_icon.png"; other types keep "_big".
    std::string picture = monster->picture;
    if (type == 0) picture = CStringUtil::replace(picture, "_big", "_icon");
    return "uires/ui_3rd/icon/" + picture;
}

const char* getMonsterSkillName(int id) {
    const SmonsterCfg* monster = getMonsterCfgByID(id);
    if (!monster) return "";
    const SskillCfg* skill =
        CGameDataMgr::GetInst()->GetSkillData(monster->soldierType, monster->skill);
    return skill ? skill->name.c_str() : "";
}

const char* getMosterSoldierTitle(int id) {
    const SmonsterCfg* monster = getMonsterCfgByID(id);
    if (!monster) return "";
    const SsoldierCfg* soldier =
        CGameDataMgr::GetInst()->GetSoldierData(monster->soldierType, monster->soldierLevel);
    return soldier ? soldier->title.c_str() : "";
}
