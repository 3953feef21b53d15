#include "Classes/data/TableContainer.h"

void CTableContainerBase::NoteIssue(STableRowIssue::E_KIND kind, size_t line, size_t cells) {
    if (stats_.issues.size() >= STableLoadStats::kMaxIssues) return;
    stats_.issues.push_back({kind, static_cast<int>(line + 1), static_cast<int>(cells)});
}

int CTableContainerBase::InitData(const std::string& content) {
    CTableReader reader(content);
    CTableRow row;
    int kept = 0;
    while (reader.Next(row)) {
        const int cells = static_cast<int>(row.size());
        if (cells < minCells_ || !AcceptRow(row)) {
            ++stats_.rowsSkipped;
            NoteIssue(STableRowIssue::E_SKIPPED, reader.LineIndex(), row.size());
            continue;
        }
        if (cells < stats_.layoutColumns) {
            ++stats_.rowsShort;
            NoteIssue(STableRowIssue::E_SHORT, reader.LineIndex(), row.size());
        }
        AddRow(row);
        ++kept;
    }
    stats_.rowsLoaded += kept;
    stats_.duplicateKeys += FinishIndexes();
    return kept;
}
