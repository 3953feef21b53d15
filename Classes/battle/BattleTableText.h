#pragma once

#include <string>
#include <string_view>
#include <vector>

// The battle tables' own reading: split at '\n' and '\t' with empty fields kept, the first two
// lines skipped as headers, and only lines of exactly `fields` fields handed on. Unlike the
// game data tables, no '\r' is removed here: each table decides about its last column.
template <class Fn>
void ForEachBattleTableLine(std::string_view text, size_t fields, Fn&& fn) {
    std::vector<std::string_view> cells;
    cells.reserve(fields + 1);
    size_t line = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(start, end - start);
        if (line++ >= 2) {
            cells.clear();
            size_t c = 0;
            while (cells.size() <= fields) {
                size_t tab = row.find('\t', c);
                if (tab == std::string_view::npos) {
                    cells.push_back(row.substr(c));
                    break;
                }
                cells.push_back(row.substr(c, tab - c));
                c = tab + 1;
            }
            if (cells.size() == fields) fn(cells);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

// The whole file through the file search ("" when it is missing).
std::string ReadBattleTableFile(const char* name);
