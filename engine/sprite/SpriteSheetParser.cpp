/*
 * Turns the XML text of a property list into plain frame descriptions without touching the image.
 * parseSpriteSheet finds the frames dictionary, takes the format and image name from the metadata,
 * and then hands each frame's dictionary to the reader for that format. The readers look up values
 * with dictGet and convert them through small typed helpers, which give nullopt for a wrong
 * element type or bad text. An unusable document ends the parse, while a bad frame is only logged
 * and skipped.
 */
#include "engine/sprite/SpriteSheetParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/log/Log.h"

namespace kv {

namespace {

// Splits the numbers of a brace form, ignoring braces and blanks; nullopt unless exactly
// `count` finite numbers and balanced braces.
bool parseNumbers(std::string_view text, float* out, size_t count) {
    std::string flat;
    int depth = 0;
    for (char c : text) {
        if (c == '{') {
            ++depth;
            // A blank stands in for each brace so that numbers on either side cannot merge: "1}{2"
            // must not read as 12.
            flat += ' ';
        } else if (c == '}') {
            if (--depth < 0) return false;
            flat += ' ';
        } else {
            flat += c;
        }
    }
    if (depth != 0) return false;
    size_t n = 0;
    const char* p = flat.c_str();
    while (true) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        // After the last number only blanks may remain, so "1,2,3" and "1,2," both fail when two
        // numbers are wanted.
        if (n == count) return *p == '\0';
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // strtod leaves end at p when it finds no number. The limit is tested on the double,
        // before narrowing, and whole numbers up to it are exact in a float.
        if (end == p || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
        out[n++] = float(v);
        p = end;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (n < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
}

// Value element that follows <key>name</key> in a <dict>; an empty node when absent.
pugi::xml_node dictGet(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.child_value(), name) == 0) {
            // The value must directly follow its key. If another key comes next, the entry has no
            // value and counts as absent, rather than borrowing the value of the next entry.
            pugi::xml_node v = k.next_sibling();
            return (v && std::strcmp(v.name(), "key") != 0) ? v : pugi::xml_node();
        }
    }
    return {};
}

// The element type matters as well as the text: digits inside a string element are refused.
std::optional<float> number(pugi::xml_node v) {
    if (!v || (std::strcmp(v.name(), "real") != 0 && std::strcmp(v.name(), "integer") != 0))
        return std::nullopt;
    float out = 0;
    if (!parseNumbers(v.child_value(), &out, 1)) return std::nullopt;
    return out;
}

std::optional<std::string> text(pugi::xml_node v) {
    if (!v || std::strcmp(v.name(), "string") != 0) return std::nullopt;
    return std::string(v.child_value());
}

// <true/> / <false/>; absent counts as false.
std::optional<bool> boolean(pugi::xml_node v) {
    if (!v) return false;
    if (std::strcmp(v.name(), "true") == 0) return true;
    if (std::strcmp(v.name(), "false") == 0) return false;
    // Another element, even a string holding "true", is malformed rather than false, so the
    // readers can reject the frame.
    return std::nullopt;
}

std::optional<std::pair<float, float>> pointOf(pugi::xml_node v) {
    auto s = text(v);
    return s ? parsePlistPoint(*s) : std::nullopt;
}

std::optional<PlistRect> rectOf(pugi::xml_node v) {
    auto s = text(v);
    return s ? parsePlistRect(*s) : std::nullopt;
}

// Only the position and size are required here. Offsets that are absent or malformed become 0, and
// rotated keeps its default of false.
bool readFormat0(pugi::xml_node d, SheetFrameDesc& f) {
    auto x = number(dictGet(d, "x")), y = number(dictGet(d, "y"));
    auto w = number(dictGet(d, "width")), h = number(dictGet(d, "height"));
    if (!x || !y || !w || !h) return false;
    f.x = *x, f.y = *y, f.w = *w, f.h = *h;
    f.offsetX = number(dictGet(d, "offsetX")).value_or(0);
    f.offsetY = number(dictGet(d, "offsetY")).value_or(0);
    // An original size that is not given falls back to the frame's own, as for an untrimmed
    // picture. The sign is dropped, so -64 becomes 64 and passes the caller's check for negative
    // sizes.
    f.originalW = std::fabs(number(dictGet(d, "originalWidth")).value_or(f.w));
    f.originalH = std::fabs(number(dictGet(d, "originalHeight")).value_or(f.h));
    return true;
}

// A failed read may leave f partly filled; the caller discards it then. The rotated entry is
// looked at only for format 2, so a format 1 frame stays unrotated.
bool readFormat12(pugi::xml_node d, int format, SheetFrameDesc& f) {
    auto rect = rectOf(dictGet(d, "frame"));
    if (!rect) return false;
    f.x = rect->x, f.y = rect->y, f.w = rect->w, f.h = rect->h;
    if (format == 2) {
        auto rot = boolean(dictGet(d, "rotated"));
        if (!rot) return false;
        f.rotated = *rot;
    }
    auto off = pointOf(dictGet(d, "offset"));
    auto src = pointOf(dictGet(d, "sourceSize"));
    if (!off || !src) return false;
    f.offsetX = off->first, f.offsetY = off->second;
    f.originalW = src->first, f.originalH = src->second;
    return true;
}

bool readFormat3(pugi::xml_node d, SheetFrameDesc& f) {
    auto rect = rectOf(dictGet(d, "textureRect"));
    auto off = pointOf(dictGet(d, "spriteOffset"));
    auto src = pointOf(dictGet(d, "spriteSourceSize"));
    auto rot = boolean(dictGet(d, "textureRotated"));
    if (!rect || !off || !src || !rot) return false;
    // The trimmed size may be given apart from the rectangle; it wins when present.
    if (auto size = pointOf(dictGet(d, "spriteSize")))
        rect->w = size->first, rect->h = size->second;
    f.x = rect->x, f.y = rect->y, f.w = rect->w, f.h = rect->h;
    f.rotated = *rot;
    f.offsetX = off->first, f.offsetY = off->second;
    f.originalW = src->first, f.originalH = src->second;
    pugi::xml_node aliases = dictGet(d, "aliases");
    // Aliases are optional: a value that is not an array is ignored, and the frame is still good.
    if (aliases && std::strcmp(aliases.name(), "array") == 0) {
        for (pugi::xml_node a = aliases.child("string"); a; a = a.next_sibling("string"))
            if (*a.child_value()) f.aliases.emplace_back(a.child_value());
    }
    return true;
}

}  // namespace

std::optional<std::pair<float, float>> parsePlistPoint(std::string_view text) {
    float v[2];
    if (text.empty() || !parseNumbers(text, v, 2)) return std::nullopt;
    return std::make_pair(v[0], v[1]);
}

// With the braces flattened, "{{2,4},{30,50}}" yields 2, 4, 30, 50 in order, giving x = 2, y = 4,
// w = 30, h = 50.
std::optional<PlistRect> parsePlistRect(std::string_view text) {
    float v[4];
    if (text.empty() || !parseNumbers(text, v, 4)) return std::nullopt;
    return PlistRect{v[0], v[1], v[2], v[3]};
}

std::optional<SpriteSheetDesc> parseSpriteSheet(std::string_view xml,
                                                const std::string& sourceName) {
    pugi::xml_document doc;
    // The default options drop comments and whitespace between elements, which dictGet and the
    // frame loop rely on when they take a key's next sibling as its value.
    pugi::xml_parse_result ok =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!ok) {
        log("sprite sheet %s: not readable XML (%s at %td)", sourceName.c_str(), ok.description(),
            ok.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    // A bare dictionary without the plist wrapper is accepted too. If neither exists, the empty
    // node simply makes the lookup of "frames" fail below.
    if (!root) root = doc.child("dict");
    pugi::xml_node frames = dictGet(root, "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        log("sprite sheet %s: no \"frames\" dictionary", sourceName.c_str());
        return std::nullopt;
    }

    SpriteSheetDesc sheet;
    pugi::xml_node meta = dictGet(root, "metadata");
    if (meta && std::strcmp(meta.name(), "dict") == 0) {
        if (pugi::xml_node fmt = dictGet(meta, "format")) {
            auto f = number(fmt);
            // The format must be a whole number from 0 to 3: 2.5 or 4 rejects the sheet, since the
            // layout of its frames would be unknown. Without a format entry the default of 0
            // stands.
            if (!f || *f != std::floor(*f) || *f < 0 || *f > 3) {
                log("sprite sheet %s: unsupported format", sourceName.c_str());
                return std::nullopt;
            }
            sheet.format = int(*f);
        }
        // The real name is preferred, and the plain one is read only when that is absent, empty or
        // not a string.
        sheet.textureFileName = text(dictGet(meta, "realTextureFileName")).value_or("");
        if (sheet.textureFileName.empty())
            sheet.textureFileName = text(dictGet(meta, "textureFileName")).value_or("");
    }

    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        // Stepping from key to key means that a key lacking its dictionary costs only that one
        // frame; the next key is read normally.
        pugi::xml_node d = k.next_sibling();
        SheetFrameDesc f;
        f.name = k.child_value();
        if (f.name.empty() || !d || std::strcmp(d.name(), "dict") != 0) {
            log("sprite sheet %s: frame \"%s\" has no dictionary", sourceName.c_str(),
                f.name.c_str());
            continue;
        }
        bool read = sheet.format == 0   ? readFormat0(d, f)
                    : sheet.format == 3 ? readFormat3(d, f)
                                        : readFormat12(d, sheet.format, f);
        // Offsets may be negative, as the kept part can sit left of or below the centre, but
        // positions and sizes may not. fitsTexture depends on this, as it does not test for
        // negative origins.
        if (!read || f.w < 0 || f.h < 0 || f.x < 0 || f.y < 0 || f.originalW < 0 ||
            f.originalH < 0) {
            log("sprite sheet %s: frame \"%s\" has missing or bad values", sourceName.c_str(),
                f.name.c_str());
            continue;
        }
        sheet.frames.push_back(std::move(f));
    }
    // A sheet whose frames were all skipped is still returned, with an empty list. Its strings are
    // copies, so it does not depend on the XML document, which is destroyed here.
    return sheet;
}

}  // namespace kv
