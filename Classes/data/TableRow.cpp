#include "Classes/data/TableRow.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int CellToInt(std::string_view cell) {
    size_t i = 0;
    while (i < cell.size() && isCSpace(cell[i])) ++i;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) negative = cell[i++] == '-';
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
        value = value * 10 + (cell[i] - '0');
        if (value > limit) {
            value = limit;
            // Keep consuming digits without growing past the clamp.
            while (i + 1 < cell.size() && cell[i + 1] >= '0' && cell[i + 1] <= '9') ++i;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

double CellToDouble(std::string_view cell) {
    // strtod needs a terminated text; cells are views into the file, so copy to the stack.
    char small[64];
    if (cell.size() < sizeof small) {
        if (!cell.empty()) std::memcpy(small, cell.data(), cell.size());
        small[cell.size()] = '\0';
        return std::strtod(small, nullptr);
    }
    std::string big(cell);
    return std::strtod(big.c_str(), nullptr);
}

int CTableRow::FloatAsInt(size_t i) const {
    const double f = static_cast<float>(CellToDouble(Cell(i)));
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0) return INT_MAX;
    if (f < -2147483648.0) return INT_MIN;
    return static_cast<int>(f);
}

std::string_view CTableReader::NextLine() {
    ++line_;
    if (rest_.empty()) {
        done_ = true;
        return {};
    }
    const char* nl = static_cast<const char*>(std::memchr(rest_.data(), '\n', rest_.size()));
    std::string_view line;
    if (nl) {
        line = rest_.substr(0, static_cast<size_t>(nl - rest_.data()));
        rest_.remove_prefix(line.size() + 1);
        // The empty piece after a final newline is not a line of its own.
        if (rest_.empty()) done_ = true;
    } else {
        line = rest_;
        rest_ = {};
        done_ = true;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool CTableReader::Next(CTableRow& row) {
    row.cells_.clear();
    while (line_ < 2 && !done_) NextLine();
    if (done_) return false;
    std::string_view line = NextLine();
    for (;;) {
        const char* tab =
            line.empty() ? nullptr
                         : static_cast<const char*>(std::memchr(line.data(), '\t', line.size()));
        if (!tab) {
            row.cells_.push_back(line);
            return true;
        }
        size_t n = static_cast<size_t>(tab - line.data());
        row.cells_.push_back(line.substr(0, n));
        line.remove_prefix(n + 1);
    }
}
