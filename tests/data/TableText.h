#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvtest {

using Cells = std::vector<std::string>;

// A table file: the two header lines, then one line per row with cells joined by tabs.
inline std::string TableText(const std::vector<Cells>& rows, const std::string& eol = "\n",
                             bool finalNewline = true) {
    std::string text = "title a\ttitle b" + eol + "remark a\tremark b";
    for (const auto& row : rows) {
        text += eol;
        for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    }
    if (finalNewline) text += eol;
    return text;
}

// A row of `n` cells whose cell i reads "100 + i", so each field shows the column it came from.
inline Cells NumberedRow(int n) {
    Cells row;
    for (int i = 0; i < n; ++i) row.push_back(std::to_string(100 + i));
    return row;
}

// Loads `rows` into a fresh container and hands it to the test.
template <class Container>
Container Load(const std::vector<Cells>& rows, const std::string& eol = "\n") {
    Container c;
    c.InitData(TableText(rows, eol));
    return c;
}

// The one record a single-row table loaded, whichever index the table keeps.
template <class Container>
const typename Container::Record& only(const Container& c) {
    using Rec = typename Container::Record;
    EXPECT_EQ(c.GetLoadStats().rowsLoaded, 1);
    const Rec* rec = nullptr;
    if (!c.GetList().empty())
        rec = c.GetList().front();
    else if (!c.GetIntIndex().empty())
        rec = c.GetIntIndex().begin()->second;
    else if (!c.GetTextIndex().empty())
        rec = c.GetTextIndex().begin()->second;
    static const Rec empty{};
    if (!rec) ADD_FAILURE() << "no record loaded";
    return rec ? *rec : empty;
}

}  // namespace kvtest
