#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the table loaders and the rest of the game.
class CStringUtil {
public:
    // `sep` is appended to `text`, which is then cut after every `sep`: the pieces in order,
    // empty pieces kept ("" gives one empty piece). An empty `sep` gives `text` alone.
    static std::vector<std::string> split(const std::string& text, const std::string& sep);
    // `text` with every occurrence of `what` removed.
    static std::string trim(const std::string& text, const std::string& what);
    // Leading and trailing ' ' removed; a text of spaces only is returned unchanged.
    static std::string stripSpace(const std::string& text);
    // Every occurrence of `from` replaced by `to` (left to right, no rescanning).
    static std::string replace(const std::string& text, const std::string& from,
                               const std::string& to);
    static std::string numToStr(int value);
};

// While the text ends with '\r' or '\n', drop that character. The four names are the same
// operation; the loaders of different tables use different ones.
void trimWaste(std::string& text);
void multiTrimWaste(std::string& text);
void soldierTrimWaste(std::string& text);
void resourceTrimWaste(std::string& text);

// The same cleaning on views, for the loaders (no copy).
std::string_view TrimWasteView(std::string_view text);
// Everything before the first '\r' (the whole text when it has none).
std::string_view CutAtCarriageReturn(std::string_view text);
// Leading and trailing ' ' removed, unless the text is spaces only (then unchanged).
std::string_view StripSpaceView(std::string_view text);
