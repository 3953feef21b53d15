#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Attribute name to integer value (equipment base stats, hero bonuses), in name order like an
// ordered map; a name given twice in one cell keeps its first value. Flat, because the tables
// hold a handful of names per cell.
using SCfgStat = std::pair<std::string, int>;

// A read-only run of stats sorted by name.
class CCfgStatView {
public:
    CCfgStatView() = default;
    CCfgStatView(const SCfgStat* first, const SCfgStat* last) : first_(first), last_(last) {}

    // The value of `name`, or 0.
    int Get(std::string_view name) const;
    const int* Find(std::string_view name) const;

    bool empty() const { return first_ == last_; }
    size_t size() const { return static_cast<size_t>(last_ - first_); }
    const SCfgStat* begin() const { return first_; }
    const SCfgStat* end() const { return last_; }

private:
    const SCfgStat* first_ = nullptr;
    const SCfgStat* last_ = nullptr;
};

// Stats owned by one record (equipment base stats).
class CCfgStatMap {
public:
    using Entry = SCfgStat;

    void Reserve(size_t n) { entries_.reserve(n); }
    // False (and no change) when the name is already there.
    bool Insert(std::string_view name, int value);
    int Get(std::string_view name) const { return View().Get(name); }
    const int* Find(std::string_view name) const { return View().Find(name); }
    CCfgStatView View() const {
        return CCfgStatView(entries_.data(), entries_.data() + entries_.size());
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    friend void ParseEquipStatCell(std::string_view cell, CCfgStatMap& out);
    std::vector<Entry> entries_;
};

// The name:value pairs of one cell, appended to `out` as one run sorted by name: pieces are
// cut at `sep`, a piece's name ends at its first ':' and its value reads like atoi from there;
// a piece without ':' is ignored, and a name given twice keeps its first value.
void AppendStatPairs(std::string_view cell, char sep, std::vector<SCfgStat>& out);
// Equipment base stats: pairs "name:value", each ended by ';' (the last may lack it).
void ParseEquipStatCell(std::string_view cell, CCfgStatMap& out);
// Hero bonus cells: double quotes removed, pieces cut at ',', each piece "name:value"; a
// piece without ':' is ignored. The cell's stats are appended to `out` as one run sorted by
// name.
void AppendRoleBonusCell(std::string_view cell, std::vector<SCfgStat>& out);
