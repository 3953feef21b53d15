/*
 * Holds two read-only tables, one row per script function and one per script module, with a lookup
 * by function name and a printable form of the result kind. The tables are built from literals and
 * keep no changing state, so their rows can be pointed to for the whole run. The typed bridge does
 * not consult them: a call passes its own signature string, so a row, its call site and the script
 * function have to change together. A reader walks a table with its size constant, or gets a row
 * from FindScriptFunction and passes its result kind to ScriptResultName.
 */
#include "Classes/app/base/ScriptContract.h"

#include <cstring>

namespace {

// One-letter aliases keep each table row short; the unnamed namespace keeps such short names from
// clashing with other sources. With V the bridge asks Lua for 0 results, so whatever the script
// function returns is discarded.
constexpr E_SCRIPT_RESULT V = E_SCRIPT_RESULT_VOID;
// The bridge accepts a string or a number here and copies it by length, so zero bytes survive. A
// nil, boolean or table is logged and read as "", the same value a failed call gives.
constexpr E_SCRIPT_RESULT S = E_SCRIPT_RESULT_STRING;
// Narrowed to float by the bridge, so whole numbers are exact only up to 16777216: a returned
// 16777217 reads as 16777216. A value that must stay exact beyond that belongs under I.
constexpr E_SCRIPT_RESULT N = E_SCRIPT_RESULT_NUMBER;
// Truncated toward zero and clamped by the bridge: 2.9 reads as 2, -2.9 as -2 and 3000000000 as
// 2147483647. A failed call reads as 0, so for a yes/no query such as isDuplicateFirstKill a
// failure looks the same as "no".
constexpr E_SCRIPT_RESULT I = E_SCRIPT_RESULT_INTEGER;

}  // namespace

// Each row gives name, signature, result kind and purpose. The signature letters are those of
// ScriptBridge.h and must match the C types at the call, since the compiler cannot check variadic
// arguments: "xsbi" for installPlayerInfo means a widget pointer, a C string, a bool and an int,
// in that order, and a wrong letter would read an argument as another type. GetUnitTime() shows a
// matching pair: it calls getCoreBattleUnitTime with "" through executeNumberFunc, and the row
// says "" and N. Names have to stay unique, because the lookup stops at the first match.
const SScriptFunction kScriptContract[] = {
    // The login screens.
    {"loginMgr_showLoginPanel", "", V, "show the login screen"},
    {"loginMgr_showInputNamePanel", "", V, "show the account name input"},
    {"loginMgr_hideInputNamePanel", "", V, "hide the account name input"},
    {"loginMgr_hideLoginBar", "", V, "the game login was refused: the player may try again"},
    {"loginMgr_setServerInfo", "", V, "the server list arrived"},
    {"loginMgr_showMainTainPanel", "", V, "show the server's notice"},
    {"loginMgr_isMaintenance", "", V, "the last step of the server list: the player may enter"},
    {"loginMgr_checkDynamicUpdate", "", V, "look for a resource update"},
    {"loginMgr_registerLoginSchedule", "", V, "the game login was accepted"},
    // The resource update.
    {"loginMgr_checkUpdateUi", "b", V,
     "show (true) or hide the update screen; after a download: "
     "whether it succeeded"},
    {"loginMgr_onVersionRead", "s", V, "the content version name of the update"},
    {"loginMgr_onSizeRead", "d", V, "the bytes to download"},
    {"loginMgr_onProgress", "d", V, "download progress in percent"},
    {"loginMgr_onCheckVersionUpdateFinished", "b", V, "the check ended: whether an update is due"},
    // Server answers.
    {"ErrorMsgPromptAPI", "ds", V, "a server code other than 0 and its message"},
    {"showGiftFlag", "", V, "a gift waits"},
    {"hideGiftFlag", "", V, "no gift waits"},
    {"showHookFlag", "", V, "hung-up rewards wait"},
    {"hideHookFlag", "", V, "no hung-up rewards"},
    {"showSevenDaysFlag", "", V, "the seven-day rewards are done"},
    {"hideSevenDaysFlag", "", V, "the seven-day rewards are not done"},
    {"showDailyTaskFlag", "", V, "a daily task is done"},
    {"hideDailyTaskFlag", "", V, "no daily task is done"},
    {"PlayerCoreData_markLoginDateDigital", "", V, "remember today as the login date"},
    {"PlayerCoreData_isLoginOutOfDate", "", I, "1 when the login date is over"},
    // The player data mirror: an object arrived, went or changed (the text names the field).
    {"createRoleItemAPI", "d", V, "a hero arrived"},
    {"deleteRoleItemAPI", "d", V, "a hero went"},
    {"updateRoleItemAPI", "sd", V, "a hero changed"},
    {"createEquipItemAPI", "d", V, "a piece of equipment arrived in the bag"},
    {"deleteEquipItemAPI", "d", V, "a piece of equipment left the bag"},
    {"updateEquipItemAPI", "sd", V, "a piece of equipment in the bag changed"},
    {"createSelectEquipItemAPI", "d", V, "a piece of equipment arrived in the picker"},
    {"deleteSelectEquipItemAPI", "d", V, "a piece of equipment left the picker"},
    {"updateSelectEquipItemAPI", "sd", V, "a piece of equipment in the picker changed"},
    {"createGemItemAPI", "d", V, "gems of an id arrived"},
    {"deleteGemItemAPI", "d", V, "the last gem of an id went"},
    {"updateGemItemAPI", "sd", V, "a gem count changed"},
    {"createMaterialItemAPI", "d", V, "materials of an id arrived"},
    {"deleteMaterialItemAPI", "d", V, "the last material of an id went"},
    {"updateMaterialItemAPI", "sd", V, "a material count changed"},
    {"createCardItemAPI", "d", V, "hero cards of an id arrived"},
    {"deleteCardItemAPI", "d", V, "the last hero card of an id went"},
    {"updateCardItemAPI", "sd", V, "a hero card count changed"},
    {"setPlayerGuideStepIDAPI", "d", V, "the guide step of the login data"},
    {"setLegionDataAPI", "s", V, "the legion section of the login data (JSON)"},
    {"teammemberChangedAPI", "", V, "the line-up changed"},
    // Queries.
    {"PlayerCoreData_getCurrentDateDigital", "", S, "today as YYYYMMDD"},
    {"getLegionNameAPI", "", S, "the player's legion name"},
    {"getLegionRoleNameAPI", "", S, "the player's rank in the legion"},
    {"getLegionIdAPI", "", I, "the player's legion id"},
    {"getPlayerFightForceAPI", "", I, "the player's fight force"},
    {"getRoleFightForceById", "d", N, "a hero's fight force (role.dat id)"},
    {"getEquipAttrById", "ds", N, "an attribute of a piece of equipment"},
    {"closePlayerGuidePanelAPI", "", V, "a panel opened: close the guide"},
    {"_getFilteredName", "s", S, "a chat text with sensitive words masked"},
    {"getCoreBattleUnitTime", "", N, "the battle's time unit in seconds"},
    {"getGodOffset", "bi", S, "a god legion's offset on the field (flipped side, role id)"},
    {"getUserDataOneRideAPI", "", S, "the one-ride progress of the user data (JSON)"},
    {"isUserDataProtectFirstAPI", "", I, "1 while the first protect battle is to come"},
    {"isDuplicateFirstKill", "", I, "1 on the first kill of a duplicate battle"},
    {"getBattleTalkOneRideData", "d", S, "the dialogue of a one-ride battle's round (JSON)"},
    {"getBattleTalkProtectData", "d", S, "the dialogue of a protect battle's round (JSON)"},
    {"getBattleTalkDuplicateData", "dd", S,
     "the dialogue of a duplicate battle's round, by battle id and round (JSON)"},
    // The battle field's end.
    {"showBattleVictoryAPI", "d", V, "a battle was won: show the victory screen (its origin)"},
    {"setUnrealBattleEndAPI", "", V, "a scripted battle ended (ceremony/data/player_guide_data)"},
    // The main city.
    {"installPlayerInfo", "xsbi", V, "put the player info frame on the city image"},
    {"installPlugIns", "xsb", V, "put the currency and activity plug-ins on the city image"},
    {"installLeftBottom", "xs", V, "put the bottom-left buttons on the city image"},
    {"createLoudSpeakPanel", "x", V, "put the loudspeaker line on the city image"},
    {"updateState_CurrencyFrame", "sbbbb", V, "refresh the city's currency frame"},
    {"updateState_PlayerInfoFrame", "sbbb", V, "refresh the city's player info frame"},
    {"updateVisibilityByLevelRestrict_CurrencyFrame", "s", V,
     "show the currency frame's parts the player's level allows"},
    {"mainsceneOnShowAPI", "", V, "the city came up (the guide)"},
    {"playCollectFlyAni", "xsdd", V, "harvested goods fly from a point to the currency frame"},
    {"onClickGoldMine", "", V, "the gold mine building was touched"},
    {"onClickRank", "", V, "the arena building was touched"},
    {"onClickLegion", "", V, "the legion building was touched"},
    {"onClickActivity", "", V, "the events building was touched"},
    {"onClickTavern", "", V, "the tavern was touched (or opened by a script)"},
    {"onClickTower", "", V, "the tower was touched"},
    {"onClickTrain", "", V, "the training ground was touched"},
    {"onClickRongLian", "", V, "the forge was touched"},
    {"onClickShop", "", V, "the shop was touched"},
    {"onClickDuplicate", "", V, "the city's battle button was touched"},
    // The gold mine.
    {"playerBattleAPI", "sdd", V,
     "play a battle report (JSON) of a kind (4: a gold mine plunder) from a place (999)"},
    {"loadVipProfileInt", "ds", I, "a value of the VIP profile by level and key"},
    // Called by snippets after their require.
    {"redo_startup", "", V, "start over after an update or the one-key reset"},
    {"checkBag", "", V, "look at the bag's marker (ceremony/checkStatus)"},
    {"checkHero", "", V, "look at the heroes' marker (ceremony/checkStatus)"},
    {"checkFood", "", V, "look at the farm's light (ceremony/checkStatus)"},
    {"checkGold", "", V, "look at the city's gold light (ceremony/checkStatus)"},
    {"checkTower", "", V, "look at the tower's light (ceremony/checkStatus)"},
    {"checkMine", "", V, "look at the gold mine's light (ceremony/checkStatus)"},
    {"checkRank", "", V, "look at the arena's light (ceremony/checkStatus)"},
    {"checkRongLian", "", V, "look at the forge's light (ceremony/checkStatus)"},
    {"checkFreeSolicit", "", V, "look at the tavern's free recruit light (ceremony/checkStatus)"},
    {"checkTrain", "", V, "look at the training ground's light (ceremony/checkStatus)"},
    {"checkDragonBall", "", V, "look at the dragon balls' marker (ceremony/checkStatus)"},
    {"checkShopRole", "", V, "look at the shop's hero marker (ceremony/checkStatus)"},
    {"ChatMainPanel_updateCloseBtnVis", "", V,
     "the city came up: the chat bar's close button (ceremony/mcplugin/loudspeakpanel)"},
    {"registerAllNotifications", "", V, "register the local notifications"},
    {"ChatMainPanel_closePanelAndHide", "", V, "a panel opened: close the chat window"},
    // The chat and the news.
    {"getLegionDataAPI", "", S, "the player's legion as JSON text; \"id\" above 0 in a legion"},
    {"redbagAwardPanel", "s", V,
     "show what a red bag held: its last award text (ceremony/panel/legion/red_bag_award_panel)"},
    {"showNewMsg", "", V, "the news feed has something to flag (ceremony/checkStatus)"},
    {"hideNewMsg", "", V, "the news feed has nothing to flag (ceremony/checkStatus)"},
    {"genNewsPanel", "d", V, "open the scripts' news panel on a tab 0..4 (ceremony/panel/news)"},
};
// Counted here because the header declares the array without a bound, and sizeof does not compile
// on such a type. Bytes of the whole table over bytes of one row give the row count, so 96 bytes
// of 32-byte rows would be 3; adding a row needs no change here.
const size_t kScriptContractSize = sizeof kScriptContract / sizeof kScriptContract[0];

// Names are written as the snippets pass them to require: slashes between folders and no file
// extension. Lua remembers a loaded module under that exact string, so a second spelling of the
// same module would run it again instead of reusing it. A purpose that names functions in brackets
// links the module to their rows in the table above. There is no lookup by name for modules;
// readers go through the table by its size.
const SScriptModule kScriptModules[] = {
    {"ceremony/launchers/startup", "the start-up script; defines redo_startup()"},
    {"ceremony/error_msg", "the prompts of server codes (ErrorMsgPromptAPI)"},
    {"ceremony/checkStatus", "the city's markers and building lights (checkBag, checkFood, ...)"},
    {"ceremony/data/player_guide_data", "the guide's data, before the line-up is announced"},
    {"ceremony/panel/mainscene/city_panel", "CityScene: the main city"},
    {"ceremony/panel/mainscene/city", "the city's building functions (onClickShop and the rest)"},
    {"ceremony/mcplugin/setup", "the frames around the city (installPlayerInfo and the rest)"},
    {"ceremony/mcplugin/loudspeakpanel", "the city's loudspeaker line and chat bar"},
    {"ceremony/panel/goldmine/goldmine",
     "the gold mine's door from the city, its battles (playerBattleAPI) and VIP occupations"},
    {"ceremony/panel/rank/rank_mgr", "RankMgr: the arena's ranking request"},
    {"ceremony/tools/collectFlyApi", "playCollectFlyAni: harvested goods flying to their counter"},
    {"ceremony/helper/notifications", "the local notifications"},
    {"ceremony/data/user_data", "the player's battle progress for the battle dialogue"},
    {"ceremony/data/battle_data", "battle facts for the battle dialogue"},
    {"ceremony/data/battle_talk", "the dialogue spliced into battle reports"},
    {"ceremony/panel/battle_result/battle_victory_panel",
     "the victory screen after a battle (showBattleVictoryAPI)"},
    {"ceremony/panel/battle_result/battle_failed_panel",
     "BattleFailedPanel: the failure screen after a battle"},
    {"ceremony/panel/role/role_list_item_pool", "the heroes' item pool"},
    {"ceremony/panel/news", "the scripts' news panel (genNewsPanel) and NewsManager"},
    {"ceremony/panel/legion/red_bag_award_panel", "redbagAwardPanel: what a red bag held"},
    {"ceremony/panel/bag/bag_item_pool", "the bag's item pool"},
    {"ceremony/panel/bag/bag", "the bag screen (open(kind): 2 the hero cards, from the formation)"},
    {"ceremony/panel/role/equip/select_item_pool", "the equipment picker's item pool"},
};
// The same count for the modules, again taken where the array's bound is known.
const size_t kScriptModulesSize = sizeof kScriptModules / sizeof kScriptModules[0];

// Compares names one by one, case included: "checkBag" gives its row, with signature "" and result
// V, while "checkbag" gives null. The pointer leads into the static table, so the caller must not
// free it and may keep it.
const SScriptFunction* FindScriptFunction(const char* name) {
    // strcmp must not be given a null pointer, so a null name is answered as an unknown one.
    if (!name) return nullptr;
    for (const SScriptFunction& f : kScriptContract) {
        // The loop variable is a reference, so this is the address of the table's own row; with a
        // copy the pointer would dangle after the return.
        if (std::strcmp(f.name, name) == 0) return &f;
    }
    return nullptr;
}

// Returns string literals, which the caller may keep and must not free. The switch has no default,
// so a compiler that warns about unhandled enumerators can point here when a new result kind is
// added.
const char* ScriptResultName(E_SCRIPT_RESULT result) {
    switch (result) {
        case E_SCRIPT_RESULT_VOID:
            return "void";
        case E_SCRIPT_RESULT_STRING:
            return "string";
        case E_SCRIPT_RESULT_NUMBER:
            return "number";
        case E_SCRIPT_RESULT_INTEGER:
            return "integer";
    }
    // Reached only by a value outside the four enumerators, such as an integer cast to the enum;
    // it reads as "void" so that the function returns a valid string on every path.
    return "void";
}
