#pragma once

#include <string>

#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

// One image. Plain, the widget has the image's size; as a nine-slice it has the size asked for
// (the image's size until one is asked for) and the image is stretched to it.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& path);
    ImageView();
    const char* scriptTypeName() const override { return "kv::ui::ImageView"; }

    void loadTexture(const std::string& path);
    const std::string& getImagePath() const { return image_->getImagePath(); }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return image_->isScale9Enabled(); }
    void setCapInsets(const Rect& capInsets) { image_->setCapInsets(capInsets); }
    const Rect& getCapInsets() const { return image_->getCapInsets(); }
    // Grey-scale drawing (locked buildings and the like).
    void setGray(bool gray) { image_->setGray(gray); }
    bool isGray() const { return image_->isGray(); }
    ImageNode* getRenderer() const { return image_; }

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;
    void onFlipChanged() override;

private:
    ImageNode* image_;  // a renderer child
};

}  // namespace kv::ui
