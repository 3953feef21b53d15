#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Classes/data/IBaseData.h"
#include "Classes/data/TableRow.h"
#include "Classes/data/TableStorage.h"

// How a table keeps its rows, beyond its key.
enum E_TABLE_FLAGS : unsigned {
    E_TABLE_LIST = 1,           // record pointers in file order
    E_TABLE_SKIP_ZERO_KEY = 2,  // a row whose col 0 reads as 0 is not loaded
    E_TABLE_FULL_ROWS = 4,      // a row with fewer cells than the layout is not loaded
};

// The row checks shared by every table: rows below the minimum cell count are skipped, the
// rest are counted and handed on; short rows are noted for the table checker.
class CTableContainerBase : public IBaseData {
protected:
    CTableContainerBase(int layoutColumns, unsigned flags)
        : minCells_(flags & E_TABLE_FULL_ROWS ? layoutColumns : 2),
          skipZeroKey_(flags & E_TABLE_SKIP_ZERO_KEY) {
        stats_.layoutColumns = layoutColumns;
    }
    // Whether a row read from `line` becomes a record.
    bool TakeRow(const CTableRow& row, size_t line) {
        const int cells = static_cast<int>(row.size());
        if (cells < minCells_ || (skipZeroKey_ && row.Int(0) == 0)) {
            ++stats_.rowsSkipped;
            NoteIssue(STableRowIssue::E_SKIPPED, line, row.size());
            return false;
        }
        if (cells < stats_.layoutColumns) {
            ++stats_.rowsShort;
            NoteIssue(STableRowIssue::E_SHORT, line, row.size());
        }
        return true;
    }
    // Rows still to come in `bytesLeft`, judged from `sampleRows` that took `sampleBytes`
    // (room is made once instead of growing step by step). Bounded so that a file of a few
    // short rows and then one huge one does not reserve far more than its own size.
    static size_t RowsLeftEstimate(size_t bytesLeft, size_t sampleRows, size_t sampleBytes,
                                   size_t recordSize);

private:
    void NoteIssue(STableRowIssue::E_KIND kind, size_t line, size_t cells);

    int minCells_;
    bool skipZeroKey_;
};

// The container of one table. `Key` is the record field that col 0 fills: an int field for
// tables keyed by number, a string field for tables keyed by text, or nullptr for tables
// searched only through their list. A later row with the same key replaces the earlier one in
// the index; the list keeps both. `Columns` is the number of cells a complete row has.
// Records are filled by the table's `FillRecord(const CTableRow&, Rec&)`, declared beside it.
template <class Rec, auto Key, int Columns, unsigned Flags = 0>
class CTableContainer : public CTableContainerBase {
    static constexpr bool kIntKey = std::is_same_v<decltype(Key), int Rec::*>;
    static constexpr bool kTextKey = std::is_same_v<decltype(Key), std::string Rec::*>;
    static_assert(kIntKey || kTextKey || std::is_null_pointer_v<decltype(Key)>,
                  "a table key is an int or string field of its record, or nullptr");

public:
    using Record = Rec;

    CTableContainer() : CTableContainerBase(Columns, Flags) {}
    int InitData(const std::string& content) final;

    // Records in file order (empty for tables that keep no list).
    const std::vector<const Rec*>& GetList() const { return list_; }
    const CIntKeyIndex<Rec>& GetIntIndex() const { return intIndex_; }
    const CTextKeyIndex<Rec>& GetTextIndex() const { return textIndex_; }
    const Rec* Find(int key) const { return intIndex_.Find(key); }
    const Rec* Find(std::string_view key) const { return textIndex_.Find(key); }

private:
    void Reserve(size_t more) {
        pool_.Reserve(more);
        if constexpr ((Flags & E_TABLE_LIST) != 0) list_.reserve(list_.size() + more);
        if constexpr (kIntKey) intIndex_.Reserve(more);
        if constexpr (kTextKey) textIndex_.Reserve(more);
    }
    void Add(const Rec& rec) {
        if constexpr ((Flags & E_TABLE_LIST) != 0) list_.push_back(&rec);
        if constexpr (kIntKey) intIndex_.Add(rec.*Key, &rec);
        if constexpr (kTextKey) textIndex_.Add(rec.*Key, &rec);
    }

    CRecordPool<Rec> pool_;
    std::vector<const Rec*> list_;
    CIntKeyIndex<Rec> intIndex_;
    CTextKeyIndex<Rec> textIndex_;
};

template <class Rec, auto Key, int Columns, unsigned Flags>
int CTableContainer<Rec, Key, Columns, Flags>::InitData(const std::string& content) {
    // Rows 2 to kSampleRows show how long the rows of this file are.
    constexpr size_t kSampleRows = 32;
    CTableReader reader(content);
    CTableRow row;
    size_t rows = 0, sampleStart = 0;
    int kept = 0;
    while (reader.Next(row)) {
        if (++rows == 1) {
            sampleStart = reader.BytesRead();
        } else if (rows == kSampleRows) {
            Reserve(RowsLeftEstimate(reader.BytesLeft(), rows - 1, reader.BytesRead() - sampleStart,
                                     sizeof(Rec)));
        }
        if (!TakeRow(row, reader.LineIndex())) continue;
        Rec& rec = pool_.Add();
        FillRecord(row, rec);
        Add(rec);
        ++kept;
    }
    stats_.rowsLoaded += kept;
    stats_.duplicateKeys += intIndex_.Finish() + textIndex_.Finish();
    return kept;
}
