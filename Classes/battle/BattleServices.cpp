/*
 * Ties the cached battle tables to table reloads and to shutdown by registering their purge
 * functions as hooks.
 */
#include "Classes/battle/BattleServices.h"

#include "Classes/app/AppHooks.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/data/TableReload.h"

void installBattleServices() {
    // Installed again on every start: the previous start's drop hooks go first.
    static int dropActions = 0, dropEffects = 0;
    TableReload& reload = TableReload::instance();
    reload.remove(dropActions);
    reload.remove(dropEffects);
    // The returned ids are kept in statics, since the next call needs them to take these two hooks
    // out again.
    dropActions = reload.addDropHook("battle action table", &BattleDatabase::purge);
    dropEffects = reload.addDropHook("battle effect table", &EffectDatabase::purge);
    AppHooks::instance().addShutdownHook("battle tables", [] {
        BattleDatabase::purge();
        EffectDatabase::purge();
        // Purging destroys the table object, so pointers into it must not be used afterwards.
        DebuffConfig::purge();
    });
}
