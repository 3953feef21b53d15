// kv_contact_sheet OUT.png IMAGE.png... : one picture of every screenshot of a run, each scaled
// into a cell of a grid with its file name under it (scripts/play makes out/shots/tour.png).
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sheet/ContactSheet.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kv_contact_sheet OUT.png IMAGE.png...\n");
        return 2;
    }
    // argv[1] is the output, so the pictures start at argv[2].
    const int count = argc - 2;
    std::vector<kv::SheetPicture> pictures(static_cast<size_t>(count));
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const std::string path = argv[i + 2];
        kv::SheetPicture& picture = pictures[size_t(i)];
        picture.label = std::filesystem::path(path).stem().string();
        int w = 0, h = 0, n = 0;
        // The last argument makes stb_image return four channels whatever the file holds, which is
        // why the copy below takes w * h * 4 bytes; n just receives the file's own count.
        uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (pixels && w > 0 && h > 0) {
            picture.rgba.assign(pixels, pixels + size_t(w) * h * 4);
            picture.width = w;
            picture.height = h;
        } else {
            // An unreadable file keeps its cell: the picture stays empty, its label says so, and
            // the remaining files are still read.
            std::fprintf(stderr, "kv_contact_sheet: cannot read %s\n", path.c_str());
            picture.label += " (missing)";
            status = 1;
        }
        stbi_image_free(pixels);
    }
    kv::SheetLayout layout;
    layout.columns = 3;
    layout.cellWidth = 400;
    layout.cellHeight = 225;
    layout.labelHeight = 30;
    layout.margin = 14;
    layout.labelSize = 18.0f;
    // The sheet is written even after a failed read, so an exit status of 1 doesn't mean that
    // there is no sheet.
    if (!kv::writeContactSheet(argv[1], pictures, layout)) return 1;
    std::printf("kv_contact_sheet: %s, %d pictures\n", argv[1], count);
    return status;
}
