#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// One picture of a contact sheet: RGBA rows from the top, and the label under it. A picture
// without (enough) pixels leaves its cell empty but still shows its label.
struct SheetPicture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string label;
};

// The grid of a sheet: rows of `columns` cells, each with a label strip under it, and a margin
// around every cell.
struct SheetLayout {
    int columns = 4;
    int cellWidth = 320, cellHeight = 180;
    int labelHeight = 28;
    int margin = 12;
    float labelSize = 17.0f;
};

// An opaque RGBA image, rows from the top.
struct SheetImage {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

// Lays the pictures out in order on a dark ground, each scaled into its cell (aspect kept,
// centred, every target pixel the mean of its source box) with its label centred under it in
// the default font (no font: no labels). Fewer pictures than columns make a narrower sheet;
// none make one empty cell.
SheetImage drawContactSheet(const std::vector<SheetPicture>& pictures, const SheetLayout& layout);

// The sheet written as a PNG; false when it cannot be written.
bool writeContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       const SheetLayout& layout);

}  // namespace kv
