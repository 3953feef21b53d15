#pragma once

#include <string>

#include "engine/label/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

// Digits (or other single-byte characters) drawn from a character map image. The widget has
// the size of its text.
class LabelAtlas : public Widget {
public:
    static LabelAtlas* create();
    LabelAtlas();
    const char* scriptTypeName() const override { return "kv::ui::LabelAtlas"; }

    // `startCharMap`'s first byte is the character of the map's first cell (none: '0').
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startCharMap);
    void setStringValue(const std::string& value);
    const std::string& getStringValue() const { return value_; }
    const std::string& getCharMapFile() const { return charMap_; }
    // Null until setProperty.
    kv::LabelAtlas* getRenderer() const { return atlas_; }

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;

private:
    kv::LabelAtlas* atlas_ = nullptr;  // a renderer child
    std::string value_;
    std::string charMap_;
};

}  // namespace kv::ui
