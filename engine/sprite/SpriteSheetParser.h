#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One frame of a sprite sheet as the sheet file describes it, in pixels of the sheet's image.
// When rotated, the frame is stored turned a quarter clockwise in the image, so its region in
// the image is h wide and w high.
struct SheetFrameDesc {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    float offsetX = 0, offsetY = 0;  // centre of the trimmed image against the original's centre
    float originalW = 0, originalH = 0;
    std::vector<std::string> aliases;
};

struct SpriteSheetDesc {
    int format = 0;
    std::string textureFileName;  // from the metadata; "" when the sheet names none
    std::vector<SheetFrameDesc> frames;
};

// Parses a sprite-sheet property list (a dictionary with "frames" and optional "metadata",
// formats 0 to 3). Frames with missing or malformed values are skipped and logged under
// `sourceName`; nullopt (logged) when the document itself is not a usable sheet.
std::optional<SpriteSheetDesc> parseSpriteSheet(std::string_view xml,
                                                const std::string& sourceName);

// "{x,y}" and "{{x,y},{w,h}}" value forms; nullopt for anything else or non-finite numbers.
std::optional<std::pair<float, float>> parsePlistPoint(std::string_view text);
struct PlistRect {
    float x, y, w, h;
};
std::optional<PlistRect> parsePlistRect(std::string_view text);

}  // namespace kv
