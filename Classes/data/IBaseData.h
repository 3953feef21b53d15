#pragma once

#include <string>
#include <vector>

// A row the loader did not take as a complete record.
struct STableRowIssue {
    enum E_KIND { E_SKIPPED, E_SHORT };
    E_KIND kind = E_SKIPPED;
    int line = 0;   // 1-based line of the file
    int cells = 0;  // cells the row had
};

// What one load of a table did; the table checker reports it to content authors.
struct STableLoadStats {
    static constexpr size_t kMaxIssues = 16;

    int rowsLoaded = 0;   // records kept
    int rowsSkipped = 0;  // data lines below the table's minimum cells, or refused (hero id 0)
    int rowsShort = 0;    // kept rows with fewer cells than the layout reads (missing read as 0/"")
    int duplicateKeys = 0;  // kept rows whose key replaced an earlier row in the keyed index
    int layoutColumns = 0;  // cells a complete row has for this table's layout
    std::vector<STableRowIssue> issues;  // the first kMaxIssues skipped or short rows
};

// One table file held in memory. A container owns its records; they never change after
// loading, so lookups hand out plain pointers to them.
class IBaseData {
public:
    // Parses the whole file content and appends its records. Returns the number kept.
    virtual int InitData(const std::string& content) = 0;
    virtual int GetMaxId() { return 0; }
    virtual int GetMinId() { return 0; }
    virtual ~IBaseData() = default;

    const STableLoadStats& GetLoadStats() const { return stats_; }

protected:
    STableLoadStats stats_;
};
