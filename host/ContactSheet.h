#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvhost {

// One picture of a contact sheet: RGBA rows from the top, and the label under it.
struct SheetPicture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::string label;
};

// Lays the pictures out in rows of `columns` cells, each scaled into its cell (aspect kept)
// with its label under it, and writes the sheet as a PNG; false when it cannot be written.
bool writeContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns = 4);

}  // namespace kvhost
