/*
 * Sets the fixed cell sizes for a battle run's picture sheet and leaves the drawing and the file
 * to the engine's writer.
 */
#include "host/ContactSheet.h"

namespace kvhost {

bool writeContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns) {
    kv::SheetLayout layout;
    layout.columns = columns;
    layout.cellWidth = 320;
    layout.cellHeight = 180;
    layout.labelHeight = 28;
    layout.margin = 12;
    layout.labelSize = 17.0f;
    return kv::writeContactSheet(path, pictures, layout);
}

}  // namespace kvhost
