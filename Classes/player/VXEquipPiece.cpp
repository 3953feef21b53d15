/*
 * Reads the equipment level from the row a subclass supplies.
 */
#include "Classes/player/VXEquipPiece.h"

#include "Classes/data/ItemTables.h"

int CVXEquipPiece::GetLevel() {
    const SequipsCfg* row = GetTableDefine();
    return row ? row->equipLevel : 0;
}
