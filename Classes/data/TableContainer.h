#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Classes/data/IBaseData.h"
#include "Classes/data/TableRow.h"
#include "Classes/data/TableStorage.h"

// Which lookups a table keeps (any combination).
enum E_TABLE_INDEX : unsigned {
    E_TABLE_INDEX_LIST = 1,      // record pointers in file order
    E_TABLE_INDEX_INT_KEY = 2,   // column 0 as an integer
    E_TABLE_INDEX_TEXT_KEY = 4,  // the record's text key (column 0)
};

// The row checks shared by every table: rows below the minimum cell count are skipped, the
// rest are counted and handed on; short rows are noted for the table checker.
class CTableContainerBase : public IBaseData {
protected:
    CTableContainerBase(int layoutColumns, int minCells) : minCells_(minCells) {
        stats_.layoutColumns = layoutColumns;
    }
    virtual bool AcceptRow(const CTableRow& row) const {
        (void)row;
        return true;
    }
    // Whether a row read from `line` becomes a record.
    bool TakeRow(const CTableRow& row, size_t line) {
        const int cells = static_cast<int>(row.size());
        if (cells < minCells_ || !AcceptRow(row)) {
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
};

template <class Rec>
class CTableContainer : public CTableContainerBase {
public:
    using Record = Rec;

    int InitData(const std::string& content) final;

    // Records in file order (empty for tables that keep no list).
    const std::vector<const Rec*>& GetList() const { return list_; }
    const CIntKeyIndex<Rec>& GetIntIndex() const { return intIndex_; }
    const CTextKeyIndex<Rec>& GetTextIndex() const { return textIndex_; }
    const Rec* Find(int key) const { return intIndex_.Find(key); }
    const Rec* Find(std::string_view key) const { return textIndex_.Find(key); }

protected:
    CTableContainer(unsigned indexes, int layoutColumns, int minCells = 2)
        : CTableContainerBase(layoutColumns, minCells), indexes_(indexes) {}

    virtual void FillRecord(const CTableRow& row, Rec& rec) const = 0;
    virtual std::string_view TextKeyOf(const Rec& rec) const {
        (void)rec;
        return {};
    }

private:
    void Reserve(size_t more) {
        pool_.Reserve(more);
        if (indexes_ & E_TABLE_INDEX_LIST) list_.reserve(list_.size() + more);
        if (indexes_ & E_TABLE_INDEX_INT_KEY) intIndex_.Reserve(more);
        if (indexes_ & E_TABLE_INDEX_TEXT_KEY) textIndex_.Reserve(more);
    }

    unsigned indexes_;
    CRecordPool<Rec> pool_;
    std::vector<const Rec*> list_;
    CIntKeyIndex<Rec> intIndex_;
    CTextKeyIndex<Rec> textIndex_;
};

template <class Rec>
int CTableContainer<Rec>::InitData(const std::string& content) {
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
        if (indexes_ & E_TABLE_INDEX_LIST) list_.push_back(&rec);
        if (indexes_ & E_TABLE_INDEX_INT_KEY) intIndex_.Add(row.Int(0), &rec);
        if (indexes_ & E_TABLE_INDEX_TEXT_KEY) textIndex_.Add(TextKeyOf(rec), &rec);
        ++kept;
    }
    stats_.rowsLoaded += kept;
    stats_.duplicateKeys += intIndex_.Finish() + textIndex_.Finish();
    return kept;
}
