/*
 * Turns one parsed row into one record for the text, resource, server-list, global and sound
 * tables. CTableContainer picks the overload by record type and calls it on a freshly added
 * record, before that record is indexed, so a keyed record must have its key field set here.
 */
#include "Classes/data/ResourceTables.h"

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

void FillRecord(const CTableRow& row, SmultiLanguageCfg& rec) {
    rec.key = row.Cell(0);
    rec.value = TrimWasteView(row.Cell(1));
}

void FillRecord(const CTableRow& row, SlocaltextData& rec) {
    rec.key = row.Cell(0);
    rec.value = TrimWasteView(row.Cell(1));
}

void FillRecord(const CTableRow& row, SresourceCfg& rec) {
    rec.key = row.Cell(0);
    rec.path = CutAtCarriageReturn(row.Cell(1));
    // The line end is trimmed first, so the text hook receives the name without it.
    rec.name = VX_TOOLS::GetTextForCfg(TrimWasteView(row.Cell(2)));
}

void FillRecord(const CTableRow& row, SserverListPlatformCfg& rec) {
    rec.platform = row.Int(0);
    rec.serverListUrl = row.Cell(1);
    rec.resourceUrl = row.Cell(2);
    rec.field3 = row.Cell(3);
}

void FillRecord(const CTableRow& row, SglobalCfg& rec) {
    rec.field0 = row.Cell(0);
    rec.name = StripSpaceView(row.Cell(1));
    rec.value = row.Cell(2);
}

void FillRecord(const CTableRow& row, SsoundCfg& rec) {
    rec.id = row.Int(0);
    rec.fileName = row.Cell(2);
}
