/*
 * Keeps shared frames by name in two linked tables: the frames themselves, each tagged with the
 * sheet it came from, and a record per sheet of the names it added with a count of those still its
 * own. Loading reads and parses the list, finds the image, and passes both to addFrames, which
 * registers what fits through put. Single removals and replacements go through erase, so that the
 * count follows the frames.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/sprite/SpriteSheetParser.h"
#include "engine/texture/TextureCache.h"

namespace kv {

namespace {

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash, so "v1.2/menu" becomes "v1.2/menu.png"
// and not "v1.png".
std::string withPngExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

// A rotated 30 by 50 frame at x = 100 reaches x = 150, so the sides are swapped before the test.
// Only the right and bottom edges need it, because the parser already refuses negative origins.
bool fitsTexture(const SheetFrameDesc& f, const Texture2D& tex) {
    float w = f.rotated ? f.h : f.w, h = f.rotated ? f.w : f.h;
    return f.x + w <= float(tex.pixelsWide()) && f.y + h <= float(tex.pixelsHigh());
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

// Keying by full path lets different spellings that resolve to the same file share one record.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string full = FileSystem::instance().fullPathFor(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
    auto it = sheets_.find(sheetKey(plist));
    // Names stay listed when their frames go, while live drops: a sheet that added 3 names and
    // lost one has 2 against 3 and is read again.
    return it != sheets_.end() && it->second.live == it->second.names.size();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    if (isSheetLoaded(plist)) return true;
    auto xml = FileSystem::instance().readText(plist);
    if (!xml) {
        log("sprite sheet not found: %s", plist.c_str());
        return false;
    }
    auto sheet = parseSpriteSheet(*xml, plist);
    if (!sheet) return false;
    // The image is chosen in order: the caller's file, the name in the metadata, then the sheet's
    // own name with ".png".
    std::string image = textureFile;
    if (image.empty() && !sheet->textureFileName.empty())
        image = FileSystem::isAbsolute(sheet->textureFileName)
                    ? sheet->textureFileName
                    : directoryOf(plist) + sheet->textureFileName;
    if (image.empty()) image = withPngExtension(plist);
    // No frame has been registered yet, so a failure here leaves the cached frames as they were.
    Texture2D* tex = TextureCache::instance().addImage(image);
    if (!tex) {
        log("sprite sheet %s: no image %s", plist.c_str(), image.c_str());
        return false;
    }
    addFrames(sheetKey(plist), *sheet, tex);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSheetLoaded(plist)) return true;
    auto xml = FileSystem::instance().readText(plist);
    if (!xml) {
        log("sprite sheet not found: %s", plist.c_str());
        return false;
    }
    // The record needs the resolved key, because isSheetLoaded and removeSpriteFramesFromFile look
    // it up that way.
    return addSpriteFramesWithData(sheetKey(plist), *xml, texture);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& key, const std::string& xml,
                                               Texture2D* texture) {
    if (!texture) {
        log("sprite sheet %s: no image", key.c_str());
        return false;
    }
    auto sheet = parseSpriteSheet(xml, key);
    if (!sheet) return false;
    addFrames(key, *sheet, texture);
    return true;
}

void SpriteFrameCache::addFrames(const std::string& key, const SpriteSheetDesc& sheet,
                                 Texture2D* texture) {
    for (auto& f : sheet.frames) {
        if (!fitsTexture(f, *texture)) {
            log("sprite sheet %s: frame \"%s\" lies outside its image", key.c_str(),
                f.name.c_str());
            continue;
        }
        auto* frame =
            SpriteFrame::create(texture, Rect(f.x, f.y, f.w, f.h), f.rotated,
                                Vec2(f.offsetX, f.offsetY), Size(f.originalW, f.originalH));
        put(f.name, frame, key);
        // Aliases share the one frame object but have entries of their own, and each counts as a
        // name of the sheet.
        for (auto& alias : f.aliases) put(alias, frame, key);
    }
}

void SpriteFrameCache::put(const std::string& name, SpriteFrame* frame, const std::string& sheet) {
    if (name.empty() || !frame) return;
    auto it = frames_.find(name);
    if (it != frames_.end() && !sheet.empty() && it->second.sheet == sheet) {
        it->second.frame = frame;  // a sheet naming a frame twice: the last one wins
        return;
    }
    // Going through erase lowers the former owner's live count, so that sheet no longer passes for
    // fully loaded.
    if (it != frames_.end()) erase(it);
    frames_.emplace(name, Entry{frame, sheet});
    if (!sheet.empty()) {
        auto& rec = sheets_[sheet];
        rec.names.push_back(name);
        ++rec.live;
    }
}

void SpriteFrameCache::erase(std::unordered_map<std::string, Entry>::iterator it) {
    if (!it->second.sheet.empty()) {
        auto rec = sheets_.find(it->second.sheet);
        // The record goes with its last frame, so a caller must not use a reference into it after
        // this.
        if (rec != sheets_.end() && --rec->second.live == 0) sheets_.erase(rec);
    }
    frames_.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    put(name, frame, "");
}

// The pointer is borrowed from the cache; a caller that needs the frame after its removal must
// hold its own reference.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) log("sprite frame not found: %s", name.c_str());
    return f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string key = sheetKey(plist);
    auto rec = sheets_.find(key);
    if (rec == sheets_.end()) return;
    // Copied because erasing the last frame also destroys the record that owns this list.
    std::vector<std::string> names = rec->second.names;
    for (auto& name : names) {
        auto it = frames_.find(name);
        // A name since taken over by another source carries a different key and stays.
        if (it != frames_.end() && it->second.sheet == key) erase(it);
    }
    sheets_.erase(key);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(const Texture2D* texture) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // Taken first, since erase invalidates the iterator to the removed entry but leaves the
        // others valid.
        auto next = std::next(it);
        if (it->second.frame->texture() == texture) erase(it);
        it = next;
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        auto next = std::next(it);
        if (it->second.frame->refCount() == 1) erase(it);
        it = next;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Records left behind would still have matching counts, and isSheetLoaded would then skip
    // reloading sheets whose frames are gone.
    sheets_.clear();
}

}  // namespace kv
