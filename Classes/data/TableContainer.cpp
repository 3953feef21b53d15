#include "Classes/data/TableContainer.h"

#include <algorithm>

void CTableContainerBase::NoteIssue(STableRowIssue::E_KIND kind, size_t line, size_t cells) {
    if (stats_.issues.size() >= STableLoadStats::kMaxIssues) return;
    stats_.issues.push_back({kind, static_cast<int>(line + 1), static_cast<int>(cells)});
}

size_t CTableContainerBase::RowsLeftEstimate(size_t bytesLeft, size_t sampleRows,
                                             size_t sampleBytes, size_t recordSize) {
    if (sampleBytes == 0) return 0;
    const size_t estimate =
        bytesLeft / sampleBytes * sampleRows + bytesLeft % sampleBytes * sampleRows / sampleBytes;
    // A little over, so that a slightly longer tail still fits.
    const size_t padded = estimate + estimate / 16 + 1;
    // Records of at most four times the bytes left, rows of at least eight bytes.
    return std::min({padded, bytesLeft * 4 / recordSize + 1, bytesLeft / 8 + 1});
}
