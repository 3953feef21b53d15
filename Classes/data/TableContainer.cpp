#include "Classes/data/TableContainer.h"

int CTableContainerBase::InitData(const std::string& content) {
    CTableReader reader(content);
    CTableRow row;
    int kept = 0;
    while (reader.Next(row)) {
        if (static_cast<int>(row.size()) < minCells_ || !AcceptRow(row)) {
            ++stats_.rowsSkipped;
            continue;
        }
        if (static_cast<int>(row.size()) < stats_.layoutColumns) ++stats_.rowsShort;
        AddRow(row);
        ++kept;
    }
    stats_.rowsLoaded += kept;
    stats_.duplicateKeys += FinishIndexes();
    return kept;
}
