/*
 * Checks how table text is split into rows and cells, and how cell text becomes numbers. The
 * number tests call the converters directly and compare with fixed results or with the bits strtod
 * gives. The reader tests build a whole table text, pull rows out of a CTableReader with repeated
 * Next calls into one CTableRow, and compare the cells with lists written out or split by hand.
 * The first two lines of every text are headers and give no row, which is why the short inputs
 * begin with "h\nh\n".
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Classes/data/TableRow.h"
#include "tests/data/TableText.h"

namespace {

TEST(TableCells, IntegersReadLikeAtoi) {
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit, so "3.9" gives 3 and "12\r" loses its carriage return. A digit must follow the
    // sign directly, hence 0 for "- 5". Values outside int clamp to the nearest limit, where atoi
    // itself promises nothing.
    const std::pair<std::string, int> cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"", 0},
        {"abc", 0},
        {"12\r", 12},
        {"\t\v5", 5},
        {"- 5", 0},
        {"007", 7},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN},
        {"3.9", 3},
    };
    for (const auto& [cell, v] : cases) EXPECT_EQ(CellToInt(cell), v) << "'" << cell << "'";
}

TEST(TableCells, FloatsReadLikeStrtod) {
    EXPECT_FLOAT_EQ(CellToFloat("0.6"), 0.6f);
    EXPECT_FLOAT_EQ(CellToFloat(" 2e3"), 2000.0f);
    EXPECT_FLOAT_EQ(CellToFloat("1.25\r"), 1.25f);
    EXPECT_FLOAT_EQ(CellToFloat(""), 0.0f);
    EXPECT_FLOAT_EQ(CellToFloat("x1"), 0.0f);
    // A cell longer than the stack copy still converts.
    EXPECT_FLOAT_EQ(CellToFloat(std::string(100, '0') + "1.5"), 1.5f);
    // A float view ends at its own end, not at the next byte of the file.
    std::string_view file = "2.5999";
    EXPECT_FLOAT_EQ(CellToFloat(file.substr(0, 3)), 2.5f);

    CTableRow row;
    const std::string text = kvtest::TableText({{"15.8", "-2.9", "1e20", "nan", "-1e20"}});
    CTableReader reader(text);
    ASSERT_TRUE(reader.Next(row));
    // The fraction is dropped toward zero, so -2.9 gives -2 and not -3. A plain cast of 1e20 or of
    // a NaN to int is undefined in C++, so the clamped limits and the 0 for "nan" have to be
    // chosen explicitly by the conversion.
    EXPECT_EQ(row.FloatAsInt(0), 15);
    EXPECT_EQ(row.FloatAsInt(1), -2);
    EXPECT_EQ(row.FloatAsInt(2), INT_MAX);
    EXPECT_EQ(row.FloatAsInt(3), 0);
    EXPECT_EQ(row.FloatAsInt(4), INT_MIN);
}

// Plain decimals take a shortcut past strtod; it has to give the very same double.
TEST(TableCells, DecimalsConvertToTheDoubleStrtodGives) {
    // Hand-picked edges: signed zeros, a point without digits on one side, long digit strings, and
    // forms such as exponents, hex and trailing junk. 9007199254740993 is 2^53 + 1, which no
    // double can hold, so it also tests the rounding.
    std::vector<std::string> cells = {"0.1",
                                      "1.05",
                                      "-0",
                                      "-0.0",
                                      "15.8",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "0.3",
                                      "123456789012345",
                                      "1234567890123456",
                                      "9007199254740993",
                                      "0.1234567890123456",
                                      "0.0000000000000000000001",
                                      "0.00000000000000000000001",
                                      "5e2",
                                      "0x10",
                                      " 1.5",
                                      "+1.5",
                                      "1.5x",
                                      "1.2.3",
                                      "inf",
                                      "nan",
                                      "-",
                                      ".",
                                      "",
                                      "--1",
                                      "1e400"};
    // A sweep over digit counts and point positions, with digits from a fixed sequence.
    uint64_t seed = 12345;
    for (int digits = 1; digits <= 17; ++digits) {
        // When point equals digits, the inner loop never reaches it and the cell stays a whole
        // number; point 0 gives a cell like ".123". Six cells for each pair add 1020 cells in all.
        for (int point = 0; point <= digits; ++point) {
            for (int k = 0; k < 6; ++k) {
                // Odd k gives a negative cell, so each shape is tried three times with either
                // sign.
                std::string cell = (k & 1) ? "-" : "";
                for (int d = 0; d < digits; ++d) {
                    if (d == point && point < digits) cell += '.';
                    // The unsigned multiplication wraps by definition, so the sequence is the same
                    // on each platform. The digit comes from the top five bits (0 to 31, then
                    // modulo 10) because the low bits of such a generator repeat quickly.
                    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                    cell += static_cast<char>('0' + (seed >> 59) % 10);
                }
                cells.push_back(cell);
            }
        }
    }
    for (const std::string& cell : cells) {
        const double want = std::strtod(cell.c_str(), nullptr);
        const double got = CellToDouble(cell);
        // Bits are compared instead of values because -0.0 == 0.0 would hide a lost sign and a NaN
        // never equals itself.
        uint64_t wantBits, gotBits;
        std::memcpy(&wantBits, &want, sizeof want);
        std::memcpy(&gotBits, &got, sizeof got);
        EXPECT_EQ(gotBits, wantBits) << "'" << cell << "'";
    }
}

// Reads a whole text into owned strings. The same row object is refilled by each Next, so its
// cells are copied out before the following call.
std::vector<kvtest::Cells> readAll(const std::string& text) {
    std::vector<kvtest::Cells> rows;
    CTableReader reader(text);
    CTableRow row;
    while (reader.Next(row)) {
        kvtest::Cells cells;
        for (size_t i = 0; i < row.size(); ++i) cells.emplace_back(row.Cell(i));
        rows.push_back(cells);
    }
    return rows;
}

TEST(TableReader, LineEndingsDoNotChangeTheRows) {
    const std::vector<kvtest::Cells> rows = {{"1", "Guan Yu", ""}, {"2", "", "x"}, {"3", "end"}};
    const auto expected = readAll(kvtest::TableText(rows));
    // The plain "\n" result is checked against the input first; the other three line-ending
    // variants are then compared with a result already known to be right.
    EXPECT_EQ(expected, rows);
    EXPECT_EQ(readAll(kvtest::TableText(rows, "\n", false)), expected);
    EXPECT_EQ(readAll(kvtest::TableText(rows, "\r\n")), expected);
    EXPECT_EQ(readAll(kvtest::TableText(rows, "\r\n", false)), expected);
}

TEST(TableReader, HeadersAndEmptyFilesGiveNoRows) {
    // The newline that ends the second header must not open an empty row, and a text that stops
    // within the headers must not fail.
    for (const char* text :
         {"", "only a title", "title\n", "title\nremark", "title\nremark\n", "title\r\nremark\r\n"})
        EXPECT_TRUE(readAll(text).empty()) << text;
}

TEST(TableReader, EmptyCellsAndBlankLinesAreKept) {
    // Blank lines come out as one empty cell (the containers skip them); a trailing tab
    // gives a trailing empty cell.
    auto rows = readAll("h\nh\n1\t\t3\t\n\n\r\n7\n");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (kvtest::Cells{"1", "", "3", ""}));
    EXPECT_EQ(rows[1], kvtest::Cells{""});
    EXPECT_EQ(rows[2], kvtest::Cells{""});
    EXPECT_EQ(rows[3], kvtest::Cells{"7"});
}

TEST(TableReader, CellsPastTheEndReadEmpty) {
    CTableReader reader("h\nh\n5\tname");
    CTableRow row;
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(reader.LineIndex(), 2u);
    EXPECT_EQ(row.size(), 2u);
    EXPECT_EQ(row.Cell(2), "");
    EXPECT_EQ(row.Int(54), 0);
    EXPECT_EQ(row.Float(1000), 0.0f);
    EXPECT_EQ(row.Str(3), "");
    EXPECT_FALSE(reader.Next(row));
    // Asking again after the end must keep giving false.
    EXPECT_FALSE(reader.Next(row));
}

}  // namespace

namespace {

// Separators at every offset of the scanner's blocks, including their edges and a file that
// ends in the middle of one.
TEST(TableReader, LongRowsSplitLikeANaiveSplitter) {
    std::vector<kvtest::Cells> rows;
    // Twenty rows of twelve cells, with lengths from 0 to 69. For len 63 and k 7 the length wraps
    // to 0, so empty cells also turn up between long ones. The letter shows which column a cell
    // came from.
    for (int len = 0; len < 140; len += 7) {
        kvtest::Cells row;
        for (int k = 0; k < 12; ++k)
            row.push_back(std::string(static_cast<size_t>((len + k) % 70), 'a' + k % 26));
        rows.push_back(row);
    }
    for (const char* eol : {"\n", "\r\n"}) {
        for (bool finalNewline : {true, false}) {
            std::string text = kvtest::TableText(rows, eol, finalNewline);
            // The last 71 cut positions, the uncut text included. With "\r\n" some cuts fall
            // between the two characters and leave a lone carriage return at the end, which must
            // be stripped as well.
            for (size_t cut = text.size() - 70; cut <= text.size(); ++cut) {
                // Every prefix of the file is a valid file too: compare with splitting by hand.
                const std::string prefix = text.substr(0, cut);
                std::vector<kvtest::Cells> expected;
                size_t pos = 0;
                for (int header = 0; header < 2 && pos <= prefix.size(); ++header) {
                    size_t nl = prefix.find('\n', pos);
                    // Without a newline, pos moves beyond the end, which stops both the header
                    // loop and the row loop.
                    pos = nl == std::string::npos ? prefix.size() + 1 : nl + 1;
                }
                // The strict comparison means that a final newline does not begin another row.
                while (pos < prefix.size()) {
                    size_t nl = prefix.find('\n', pos);
                    std::string line =
                        prefix.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    kvtest::Cells cells;
                    size_t start = 0;
                    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos;
                         start = tab + 1)
                        cells.push_back(line.substr(start, tab - start));
                    // The text after the last tab is added even when empty, so a blank line gives
                    // one empty cell and a trailing tab gives an empty last one.
                    cells.push_back(line.substr(start));
                    expected.push_back(cells);
                    pos = nl == std::string::npos ? prefix.size() : nl + 1;
                }
                ASSERT_EQ(readAll(prefix), expected) << "cut at " << cut;
            }
        }
    }
}

}  // namespace
