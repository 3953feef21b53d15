#include "Classes/data/CfgStatMap.h"

#include <algorithm>
#include <cstring>

#include "Classes/data/TableRow.h"

namespace {

bool nameLess(const SCfgStat& e, std::string_view n) {
    return std::string_view(e.first) < n;
}

// Calls `fn(piece)` for every piece of `text` between separators `sep` (empty pieces kept).
template <class Fn>
void forEachPiece(std::string_view text, char sep, Fn fn) {
    for (;;) {
        size_t cut = text.find(sep);
        fn(text.substr(0, cut));
        if (cut == std::string_view::npos) return;
        text.remove_prefix(cut + 1);
    }
}

// Splits "name:value" (the value is what atoi reads before any further ':'); false without ':'.
bool splitPair(std::string_view piece, std::string_view& name, int& value) {
    size_t colon = piece.find(':');
    if (colon == std::string_view::npos) return false;
    name = piece.substr(0, colon);
    value = CellToInt(piece.substr(colon + 1));
    return true;
}

}  // namespace

const int* CCfgStatView::Find(std::string_view name) const {
    const SCfgStat* it = std::lower_bound(first_, last_, name, nameLess);
    return it != last_ && it->first == name ? &it->second : nullptr;
}

int CCfgStatView::Get(std::string_view name) const {
    const int* v = Find(name);
    return v ? *v : 0;
}

bool CCfgStatMap::Insert(std::string_view name, int value) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name, nameLess);
    if (it != entries_.end() && it->first == name) return false;
    entries_.insert(it, Entry(std::string(name), value));
    return true;
}

void ParseEquipStatCell(std::string_view cell, CCfgStatMap& out) {
    if (cell.empty()) return;
    out.Reserve(static_cast<size_t>(std::count(cell.begin(), cell.end(), ':')));
    forEachPiece(cell, ';', [&](std::string_view piece) {
        std::string_view name;
        int value = 0;
        if (splitPair(piece, name, value)) out.Insert(name, value);
    });
}

void AppendRoleBonusCell(std::string_view cell, std::vector<SCfgStat>& out) {
    if (cell.empty()) return;
    char small[256];
    std::string big;
    if (cell.find('"') != std::string_view::npos) {
        // Quotes are dropped wherever they stand; cells are short, so this stays on the stack.
        char* dst = small;
        if (cell.size() > sizeof small) {
            big.resize(cell.size());
            dst = big.data();
        }
        size_t n = 0;
        for (char c : cell)
            if (c != '"') dst[n++] = c;
        cell = std::string_view(dst, n);
    }
    // One pass over the cell: pieces end at ',', a piece's name ends at its first ':'.
    const size_t first = out.size();
    const char* c = cell.data();
    const size_t n = cell.size();
    for (size_t i = 0; i <= n; ++i) {  // i ends on each ',' (or on n)
        const size_t piece = i;
        size_t colon = n;
        for (; i < n && c[i] != ','; ++i)
            if (colon == n && c[i] == ':') colon = i;
        if (colon >= i) continue;  // no ':' in this piece
        std::string_view name(c + piece, colon - piece);
        bool seen = false;
        for (size_t k = first; k < out.size() && !seen; ++k) seen = out[k].first == name;
        if (seen) continue;
        size_t valueEnd = colon + 1;
        while (valueEnd < i && c[valueEnd] != ':') ++valueEnd;
        out.emplace_back(std::string(name),
                         CellToInt(std::string_view(c + colon + 1, valueEnd - colon - 1)));
    }
    // Runs are a handful of stats: insertion sort by name.
    for (size_t i = first + 1; i < out.size(); ++i)
        for (size_t j = i; j > first && out[j].first < out[j - 1].first; --j)
            std::swap(out[j], out[j - 1]);
}
