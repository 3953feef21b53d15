#pragma once

#include <string>

#include "engine/base/Types.h"

namespace kv::ui {

// Process-wide settings of the widget system used when layouts are read: where sprite sheets
// named by layouts live, and the design size of the layout files.
class WidgetManager {
public:
    static WidgetManager& instance();

    // Prefix of the sprite-sheet names that layouts list ("" by default).
    void setDefaultResourcePath(const std::string& path) { resourcePath_ = path; }
    const std::string& getDefaultResourcePath() const { return resourcePath_; }
    // Loads a sheet into the shared sprite-frame cache; false when it cannot be read (logged).
    bool addSpriteSheet(const std::string& plist);

    // When on, layouts give their own design size; otherwise the window size is used. Off by
    // default.
    void setFileDesignSizeEnabled(bool enabled) { designSizeEnabled_ = enabled; }
    bool isFileDesignSizeEnabled() const { return designSizeEnabled_; }
    void setFileDesignSize(const Size& size) { fileDesignSize_ = size; }
    const Size& getFileDesignSize() const { return fileDesignSize_; }

private:
    WidgetManager() = default;
    std::string resourcePath_;
    bool designSizeEnabled_ = false;
    Size fileDesignSize_;
};

}  // namespace kv::ui
