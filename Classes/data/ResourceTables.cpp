#include "Classes/data/ResourceTables.h"

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

void SmultiLanguageCfgContainer::FillRecord(const CTableRow& row, SmultiLanguageCfg& rec) const {
    rec.key = row.Cell(0);
    rec.value = TrimWasteView(row.Cell(1));
}

void SlocaltextDataContainer::FillRecord(const CTableRow& row, SlocaltextData& rec) const {
    rec.key = row.Cell(0);
    rec.value = TrimWasteView(row.Cell(1));
}

void SresourceCfgContainer::FillRecord(const CTableRow& row, SresourceCfg& rec) const {
    rec.key = row.Cell(0);
    rec.path = CutAtCarriageReturn(row.Cell(1));
    rec.name = VX_TOOLS::GetTextForCfg(TrimWasteView(row.Cell(2)));
}

void SserverListPaltformContainer::FillRecord(const CTableRow& row,
                                              SserverListPlatformCfg& rec) const {
    rec.platform = row.Int(0);
    rec.serverListUrl = row.Cell(1);
    rec.resourceUrl = row.Cell(2);
    rec.field3 = row.Cell(3);
}

void SglobalCfgContainer::FillRecord(const CTableRow& row, SglobalCfg& rec) const {
    rec.field0 = row.Cell(0);
    rec.name = StripSpaceView(row.Cell(1));
    rec.value = row.Cell(2);
}

void SsoundCfgContainer::FillRecord(const CTableRow& row, SsoundCfg& rec) const {
    rec.id = row.Int(0);
    rec.fileName = row.Cell(2);
}
