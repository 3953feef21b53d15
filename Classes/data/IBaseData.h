#pragma once

#include <string>

// What one load of a table did; the table checker reports it to content authors.
struct STableLoadStats {
    int rowsLoaded = 0;   // records kept
    int rowsSkipped = 0;  // data lines below the table's minimum cells, or refused (hero id 0)
    int rowsShort = 0;    // kept rows with fewer cells than the layout reads (missing read as 0/"")
    int duplicateKeys = 0;  // kept rows whose key replaced an earlier row in the keyed index
    int layoutColumns = 0;  // cells a complete row has for this table's layout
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
