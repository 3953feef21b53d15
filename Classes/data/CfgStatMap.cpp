#include "Classes/data/CfgStatMap.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "Classes/data/TableRow.h"

namespace {

bool nameLess(const SCfgStat& e, std::string_view n) {
    return std::string_view(e.first) < n;
}

struct SPair {
    std::string_view name;
    int value;
};

// Sorts by name keeping the file order among equal names (so the first of a repeated name
// comes first). Cells hold a handful of pairs: insertion sort, no allocation.
void sortPairs(SPair* first, SPair* last) {
    auto byName = [](const SPair& a, const SPair& b) { return a.name < b.name; };
    if (last - first > 16) {
        std::stable_sort(first, last, byName);
        return;
    }
    for (SPair* i = first + 1; i < last; ++i)
        for (SPair* j = i; j > first && byName(*j, j[-1]); --j) std::swap(*j, j[-1]);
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

void AppendStatPairs(std::string_view cell, char sep, std::vector<SCfgStat>& out) {
    // Pairs are gathered as views first; only the kept ones become strings, in name order.
    constexpr size_t kLocal = 32;
    SPair local[kLocal];
    std::vector<SPair> many;
    SPair* pairs = local;
    size_t count = 0;
    const char* c = cell.data();
    const size_t n = cell.size();
    for (size_t i = 0; i <= n; ++i) {  // i ends on each separator (or on n)
        const size_t piece = i;
        size_t colon = n;
        for (; i < n && c[i] != sep; ++i)
            if (colon == n && c[i] == ':') colon = i;
        if (colon >= i) continue;  // no ':' in this piece
        if (count == kLocal && many.empty()) many.assign(local, local + kLocal);
        if (!many.empty()) {
            many.push_back({});
            pairs = many.data();
        }
        // The value ends at the piece's end; atoi stops at a further ':' by itself.
        pairs[count++] = {std::string_view(c + piece, colon - piece),
                          CellToInt(std::string_view(c + colon + 1, i - colon - 1))};
    }
    sortPairs(pairs, pairs + count);
    out.reserve(out.size() + count);
    for (size_t k = 0; k < count; ++k) {
        if (k > 0 && pairs[k].name == pairs[k - 1].name) continue;  // the first one stays
        out.emplace_back(std::piecewise_construct, std::forward_as_tuple(pairs[k].name),
                         std::forward_as_tuple(pairs[k].value));
    }
}

void ParseEquipStatCell(std::string_view cell, CCfgStatMap& out) {
    if (cell.empty()) return;
    // A cell holds the stats of one piece: the map starts empty, so the run is the map.
    if (out.entries_.empty()) {
        AppendStatPairs(cell, ';', out.entries_);
        return;
    }
    std::vector<SCfgStat> run;
    AppendStatPairs(cell, ';', run);
    for (const SCfgStat& e : run) out.Insert(e.first, e.second);
}

void AppendRoleBonusCell(std::string_view cell, std::vector<SCfgStat>& out) {
    if (cell.empty()) return;
    char small[256];
    std::string big;
    const size_t quote = cell.find('"');
    if (quote == 0 && cell.size() >= 2 && cell.back() == '"' &&
        cell.substr(1, cell.size() - 2).find('"') == std::string_view::npos) {
        cell = cell.substr(1, cell.size() - 2);  // the usual "..." around the whole cell
    } else if (quote != std::string_view::npos) {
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
    AppendStatPairs(cell, ',', out);
}
