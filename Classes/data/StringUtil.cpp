/*
 * Text splitting, replacing and trimming for the table loaders and other code. The view functions
 * do the trimming without copying, and the string versions are built on them, so a returned view
 * is valid only as long as the text it was cut from.
 */
#include "Classes/data/StringUtil.h"

#include <cstdio>

std::vector<std::string> CStringUtil::split(const std::string& text, const std::string& sep) {
    std::vector<std::string> pieces;
    // An empty separator would match at every position without moving on, and the loop below would
    // not end.
    if (sep.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // The separator is appended so that the last piece is closed like every other one.
    const std::string whole = text + sep;
    // With "a,b" and ",", the searched text is "a,b,": the hits at 1 and 3 give "a" and "b". A
    // text of "a," gives "a" and an empty piece.
    for (size_t start = 0, hit; (hit = whole.find(sep, start)) != std::string::npos;
         start = hit + sep.size()) {
        pieces.emplace_back(whole, start, hit - start);
    }
    return pieces;
}

std::string CStringUtil::trim(const std::string& text, const std::string& what) {
    return replace(text, what, "");
}

std::string CStringUtil::stripSpace(const std::string& text) {
    return std::string(StripSpaceView(text));
}

std::string CStringUtil::replace(const std::string& text, const std::string& from,
                                 const std::string& to) {
    // As in split, an empty search text would keep the loop from advancing.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // The search goes on behind the match in the source, not in the output, so replacing "a" by
    // "aa" ends, and removing "ab" from "aabb" leaves "ab".
    for (size_t hit; (hit = text.find(from, start)) != std::string::npos;
         start = hit + from.size()) {
        out.append(text, start, hit - start);
        out += to;
    }
    out.append(text, start);
    return out;
}

std::string CStringUtil::numToStr(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

std::string_view TrimWasteView(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

std::string_view CutAtCarriageReturn(std::string_view text) {
    size_t cr = text.find('\r');
    return cr == std::string_view::npos ? text : text.substr(0, cr);
}

std::string_view StripSpaceView(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return text;
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void trimWaste(std::string& text) {
    // The view loses characters only at its end, so its size is the new length of the string.
    text.resize(TrimWasteView(text).size());
}
void multiTrimWaste(std::string& text) {
    trimWaste(text);
}
void soldierTrimWaste(std::string& text) {
    trimWaste(text);
}
void resourceTrimWaste(std::string& text) {
    trimWaste(text);
}
