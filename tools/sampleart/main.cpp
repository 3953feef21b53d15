// Draws the sample pack's pictures (backgrounds, buildings, widgets, icons) into a content
// folder. Deterministic: `kv_make_sample_art content` makes the committed files again, and the
// tools test checks that they still match.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sampleart/Art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_sample_art CONTENT_DIR\n");
        return 2;
    }
    std::vector<art::Piece> pieces;
    art::addLoginArt(pieces);
    art::addCityArt(pieces);
    art::addWidgetArt(pieces);
    art::addFormationArt(pieces);
    art::addGoldmineArt(pieces);
    art::addHudArt(pieces);
    const std::filesystem::path root = argv[1];
    for (const art::Piece& piece : pieces) {
        const std::filesystem::path file = root / piece.path;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        art::Canvas canvas(piece.width, piece.height);
        piece.draw(canvas);
        if (!canvas.writePng(file.string())) return 1;
        std::printf("%s %dx%d\n", piece.path.c_str(), piece.width, piece.height);
    }
    return 0;
}
