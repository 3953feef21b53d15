#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Attribute name to integer value (equipment base stats, hero bonuses). Iterates in name
// order like an ordered map; a name inserted twice keeps its first value. Flat, because the
// tables hold a handful of names per cell.
class CCfgStatMap {
public:
    using Entry = std::pair<std::string, int>;

    // False (and no change) when the name is already there.
    bool Insert(std::string_view name, int value);
    // The value of `name`, or 0.
    int Get(std::string_view name) const;
    const int* Find(std::string_view name) const;

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// Parsers for the two nested cell syntaxes.
// Equipment base stats: pairs "name:value", each ended by ';' (the last may lack it).
void ParseEquipStatCell(std::string_view cell, CCfgStatMap& out);
// Hero bonus cells: double quotes removed, pieces cut at ',', each piece "name:value";
// a piece without ':' is ignored.
void ParseRoleBonusCell(std::string_view cell, CCfgStatMap& out);
