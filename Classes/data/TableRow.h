#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Cell conversions shared by every table: integers like atoi (leading white space, an
// optional sign, digits up to the first non-digit; anything else gives 0; values beyond the
// int range are clamped), floats like strtod narrowed to float.
int CellToIntSlow(std::string_view cell);
inline int CellToInt(std::string_view cell) {
    // Most cells are a few plain digits: up to nine of them cannot overflow.
    const size_t n = cell.size();
    if (n - 1 < 9 && static_cast<unsigned char>(cell[0] - '0') < 10) {
        int v = cell[0] - '0';
        for (size_t i = 1; i < n; ++i) {
            const unsigned d = static_cast<unsigned char>(cell[i] - '0');
            if (d >= 10) break;
            v = v * 10 + static_cast<int>(d);
        }
        return v;
    }
    return CellToIntSlow(cell);
}
double CellToDouble(std::string_view cell);
inline float CellToFloat(std::string_view cell) {
    return static_cast<float>(CellToDouble(cell));
}

// One data row of a table: views into the file content, valid while the content lives.
// Every access is bounds-checked: a cell past the end of a short row reads as empty (0).
class CTableRow {
public:
    size_t size() const { return count_; }
    std::string_view Cell(size_t i) const { return i < count_ ? cells_[i] : std::string_view(); }
    int Int(size_t i) const { return CellToInt(Cell(i)); }
    float Float(size_t i) const { return CellToFloat(Cell(i)); }
    // A float cell truncated towards zero (clamped to the int range).
    int FloatAsInt(size_t i) const;
    std::string Str(size_t i) const { return std::string(Cell(i)); }
    // Integer cells `first`, `first` + 1, ... into the given fields, in that order.
    template <class... Fields>
    void Ints(size_t first, Fields&... fields) const {
        size_t col = first;
        ((fields = Int(col++)), ...);
    }

private:
    friend class CTableReader;
    // The reader writes rows in place: the vector only grows, count_ says how much is used.
    std::vector<std::string_view> cells_;
    size_t count_ = 0;
};

// Walks the data rows of a table file: the content is cut into lines at '\n' (a line may end
// in "\r\n"; the '\r' is dropped), lines 0 and 1 are headers, and each later line is cut into
// cells at '\t' with empty cells kept. The empty piece after a final '\n' is not a row.
class CTableReader {
public:
    explicit CTableReader(std::string_view content)
        : begin_(content.data()), p_(begin_), end_(begin_ + content.size()) {}
    // The reader keeps views into the content: a temporary would dangle.
    explicit CTableReader(std::string&&) = delete;
    explicit CTableReader(const char* content)
        : CTableReader(std::string_view(content ? content : "")) {}

    // Fills `row` with the next data line; false when there is none.
    bool Next(CTableRow& row);
    // Index of the line last returned by Next (0-based, counting the headers).
    size_t LineIndex() const { return rowLine_; }
    // Bytes of the content read so far and still to read.
    size_t BytesRead() const { return static_cast<size_t>(p_ - begin_); }
    size_t BytesLeft() const { return static_cast<size_t>(end_ - p_); }

private:
    static std::string_view* Grow(CTableRow& row, std::string_view* used);

    const char* begin_;
    const char* p_;
    const char* end_;
    const char* word_ = nullptr;  // the block of bytes whose separators are in bits_
    uint64_t bits_ = 0;
    size_t line_ = 0;  // index of the line that starts at p_
    size_t rowLine_ = 0;
};
