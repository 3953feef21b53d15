#pragma once

#include <string>

struct SmonsterCfg;

// Monster facts that scripts and the battle screens show.
const SmonsterCfg* getMonsterCfgByID(int id);
// "uires/ui_3rd/icon/" + the monster's picture; for type 0 with "_big" turned into "_icon".
// "" when the monster is missing.
std::string getMonsterRes(int id, int type);
// Name of the monster's skill (its soldier type and skill number); "" when either is missing.
const char* getMonsterSkillName(int id);
// Title of the monster's soldier (its soldier type and level); "" when either is missing.
const char* getMosterSoldierTitle(int id);
