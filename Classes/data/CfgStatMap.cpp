#include "Classes/data/CfgStatMap.h"

#include <algorithm>
#include <cstring>

#include "Classes/data/TableRow.h"

namespace {

auto lowerBound(const std::vector<CCfgStatMap::Entry>& entries, std::string_view name) {
    return std::lower_bound(entries.begin(), entries.end(), name,
                            [](const CCfgStatMap::Entry& e, std::string_view n) {
                                return std::string_view(e.first) < n;
                            });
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

// "name:value" into the map; the value is what atoi reads before any further ':'.
void insertPair(std::string_view piece, CCfgStatMap& out) {
    size_t colon = piece.find(':');
    if (colon == std::string_view::npos) return;
    out.Insert(piece.substr(0, colon), CellToInt(piece.substr(colon + 1)));
}

}  // namespace

bool CCfgStatMap::Insert(std::string_view name, int value) {
    auto it = lowerBound(entries_, name);
    if (it != entries_.end() && it->first == name) return false;
    entries_.insert(it, Entry(std::string(name), value));
    return true;
}

const int* CCfgStatMap::Find(std::string_view name) const {
    auto it = lowerBound(entries_, name);
    return it != entries_.end() && it->first == name ? &it->second : nullptr;
}

int CCfgStatMap::Get(std::string_view name) const {
    const int* v = Find(name);
    return v ? *v : 0;
}

void ParseEquipStatCell(std::string_view cell, CCfgStatMap& out) {
    forEachPiece(cell, ';', [&](std::string_view piece) { insertPair(piece, out); });
}

void ParseRoleBonusCell(std::string_view cell, CCfgStatMap& out) {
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
    forEachPiece(cell, ',', [&](std::string_view piece) { insertPair(piece, out); });
}
