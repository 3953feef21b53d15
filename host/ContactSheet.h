#pragma once

#include <string>
#include <vector>

#include "engine/sheet/ContactSheet.h"

namespace kvhost {

using SheetPicture = kv::SheetPicture;

// The battle run's sheet of its turns: rows of `columns` cells of 320 x 180, each picture with
// its label under it, written as a PNG; false when it cannot be written.
bool writeContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns = 4);

}  // namespace kvhost
