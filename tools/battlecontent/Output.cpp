/*
 * Writes generated files below one root folder and turns frame animations into PNGs. Output::text
 * and Output::png have prepare create the folders, print the relative name on success and set ok_
 * to false on failure, so one failed file does not stop the later ones. writeSheet draws n frames
 * side by side on one canvas and describes them in a property list, while writeFolder gives each
 * frame its own image; both draw through the caller's FrameArt callback.
 */
#include <cstdio>
#include <filesystem>

#include "tools/battlecontent/Content.h"

namespace battle {

namespace {
bool prepare(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Judged by ec, because create_directories also returns false when the folder already exists.
    return !ec;
}
}  // namespace

bool Output::text(const std::string& rel, const std::string& content) {
    const std::string path = root_ + "/" + rel;
    FILE* f = prepare(path) ? std::fopen(path.c_str(), "wb") : nullptr;
    // A short write fails just like a folder or file that cannot be made, so f may be null or open
    // in this branch.
    if (!f || std::fwrite(content.data(), 1, content.size(), f) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        if (f) std::fclose(f);
        ok_ = false;
        return false;
    }
    std::fclose(f);
    std::printf("%s\n", rel.c_str());
    return true;
}

bool Output::png(const std::string& rel, const art::Canvas& canvas) {
    const std::string path = root_ + "/" + rel;
    if (!prepare(path) || !canvas.writePng(path)) {
        ok_ = false;
        return false;
    }
    std::printf("%s\n", rel.c_str());
    return true;
}

void writeSheet(Output& out, const std::string& base, int n, int w, int h, bool positioned,
                const FrameArt& art) {
    art::Canvas canvas(w * n, h);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
    for (int i = 0; i < n; ++i) {
        // The callback must add this left edge to its x positions: with w = 72, frame 2 starts at
        // 144.
        art(canvas, float(i * w), i, n);
        const std::string name = (positioned ? "@_" : "") + std::to_string(i) + ".png";
        plist += "        <key>" + name + "</key>\n        <dict>\n" +
                 "            <key>frame</key><string>{{" + std::to_string(i * w) + ",0}," + size +
                 "}</string>\n" + "            <key>offset</key><string>{0,0}</string>\n" +
                 "            <key>rotated</key><false/>\n" +
                 "            <key>sourceColorRect</key><string>{{0,0}," + size + "}</string>\n" +
                 "            <key>sourceSize</key><string>" + size + "</string>\n" +
                 "        </dict>\n";
    }
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole base is kept.
    const std::string image = base.substr(base.rfind('/') + 1) + ".png";
    plist +=
        "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        "        <key>format</key><integer>2</integer>\n"
        "        <key>textureFileName</key><string>" +
        image + "</string>\n    </dict>\n</dict>\n</plist>\n";
    out.png(base + ".png", canvas);
    out.text(base + ".plist", plist);
}

void writeFolder(Output& out, const std::string& base, int n, int w, int h, const FrameArt& art) {
    for (int i = 0; i < n; ++i) {
        art::Canvas canvas(w, h);
        art(canvas, 0, i, n);
        out.png(base + "/" + std::to_string(i) + ".png", canvas);
    }
}

}  // namespace battle
