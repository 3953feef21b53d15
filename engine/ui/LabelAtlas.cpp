/*
 * Wraps a character map text node that exists only from the first `setProperty` on; until then the
 * fitted size is zero and a new string is merely stored.
 */
#include "engine/ui/LabelAtlas.h"

namespace kv::ui {

LabelAtlas* LabelAtlas::create() {
    return makeAutoreleased<LabelAtlas>();
}

LabelAtlas::LabelAtlas() = default;

void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile,
                             int itemWidth, int itemHeight, const std::string& startCharMap) {
    // Each call builds a new node, so the previous one has to go first or both texts would show.
    if (atlas_) removeRenderer(atlas_);
    value_ = stringValue;
    charMap_ = charMapFile;
    // The cast keeps bytes above 127 positive where `char` is signed.
    int start = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    // An empty map path loads nothing (and logs nothing).
    atlas_ = charMapFile.empty()
                 ? kv::LabelAtlas::create(stringValue, static_cast<Texture2D*>(nullptr), itemWidth,
                                          itemHeight, start)
                 : kv::LabelAtlas::create(stringValue, charMapFile, itemWidth, itemHeight, start);
    atlas_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRenderer(atlas_);
    applySize();
}

void LabelAtlas::setStringValue(const std::string& value) {
    value_ = value;
    // A string set this early is replaced by the one `setProperty` brings.
    if (!atlas_) return;
    atlas_->setString(value);
    applySize();
}

Size LabelAtlas::fittedSize() const {
    return atlas_ ? atlas_->getContentSize() : Size();
}

void LabelAtlas::onSizeChanged() {
    if (!atlas_) return;
    atlas_->setPosition(contentCentre());
}

}  // namespace kv::ui
