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

// The loading loop shared by every table: rows below the minimum cell count are skipped, the
// rest are handed to the concrete table.
class CTableContainerBase : public IBaseData {
public:
    int InitData(const std::string& content) final;

protected:
    CTableContainerBase(int layoutColumns, int minCells) : minCells_(minCells) {
        stats_.layoutColumns = layoutColumns;
    }
    virtual bool AcceptRow(const CTableRow& row) const {
        (void)row;
        return true;
    }
    virtual void AddRow(const CTableRow& row) = 0;
    // Called once the rows are in; returns how many keyed rows were replaced by later ones.
    virtual int FinishIndexes() = 0;

private:
    void NoteIssue(STableRowIssue::E_KIND kind, size_t line, size_t cells);

    int minCells_;
};

template <class Rec>
class CTableContainer : public CTableContainerBase {
public:
    using Record = Rec;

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
    void AddRow(const CTableRow& row) final {
        Rec& rec = pool_.Add();
        FillRecord(row, rec);
        if (indexes_ & E_TABLE_INDEX_LIST) list_.push_back(&rec);
        if (indexes_ & E_TABLE_INDEX_INT_KEY) intIndex_.Add(row.Int(0), &rec);
        if (indexes_ & E_TABLE_INDEX_TEXT_KEY) textIndex_.Add(TextKeyOf(rec), &rec);
    }
    int FinishIndexes() final { return intIndex_.Finish() + textIndex_.Finish(); }

    unsigned indexes_;
    CRecordPool<Rec> pool_;
    std::vector<const Rec*> list_;
    CIntKeyIndex<Rec> intIndex_;
    CTextKeyIndex<Rec> textIndex_;
};
