#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/sprite/SpriteFrame.h"

namespace kv {

struct SpriteSheetDesc;

// The shared sprite frames by name. Sheets are property-list files found through FileSystem;
// their image is the sheet's "textureFileName" (next to the sheet) or, without one, the sheet's
// name with ".png". Frame names are global: a later sheet's frame replaces an earlier one of the
// same name, which is why loaders remove a sheet's frames once they have taken them.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds every valid frame of the sheet; false (logged) when the sheet or its image cannot be
    // read. A sheet whose frames are all still cached is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Adds frames from sheet text already in memory, keyed by `sheetKey` for removal.
    bool addSpriteFramesWithData(const std::string& sheetKey, const std::string& xml,
                                 Texture2D* texture);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (logged) when no frame has the name.
    SpriteFrame* spriteFrameByName(const std::string& name);
    // Null without logging, for callers that probe.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that the sheet added and that no other source replaced since.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(const Texture2D* texture);
    // Drops the frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    // Drops everything (frames, sheet records).
    void removeSpriteFrames();

    size_t frameCount() const { return frames_.size(); }
    bool isSheetLoaded(const std::string& plist) const;

private:
    SpriteFrameCache() = default;
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // key of the sheet that added it; "" for single frames
    };
    std::string sheetKey(const std::string& plist) const;
    void addFrames(const std::string& key, const SpriteSheetDesc& sheet, Texture2D* texture);
    void put(const std::string& name, SpriteFrame* frame, const std::string& sheet);
    void erase(std::unordered_map<std::string, Entry>::iterator it);

    std::unordered_map<std::string, Entry> frames_;
    // Per sheet: the names it added and how many it had, so a reload can be skipped only when
    // all of them are still its own.
    struct SheetRecord {
        std::vector<std::string> names;
        size_t live = 0;
    };
    std::unordered_map<std::string, SheetRecord> sheets_;
};

}  // namespace kv
