#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

enum class PanelColorType { None = 0, Solid = 1, Gradient = 2 };

// A container widget with an optional background (a solid colour, a gradient, an image or a
// nine-slice image, stretched to its size) and optional clipping of its children to its
// rectangle. Anchored at its lower left by default.
class Panel : public Widget {
public:
    static Panel* create();
    Panel();
    const char* scriptTypeName() const override { return "kv::ui::Panel"; }

    void setBackGroundColorType(PanelColorType type);
    PanelColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return color_; }
    const Color3B& getBackGroundStartColor() const { return startColor_; }
    const Color3B& getBackGroundEndColor() const { return endColor_; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return vector_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }
    // The colour node now shown (null for None): a LayerColor, or a LayerGradient.
    LayerColor* getBackGroundColorNode() const { return colorNode_; }

    void setBackGroundImage(const std::string& path);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return bgScale9_; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return bgCapInsets_; }
    ImageNode* getBackGroundImage() const { return bgImage_; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const override { return clipping_; }
    // The rectangle children are cut to, in world space.
    Rect getClippingRect() const { return getWorldRect(); }

protected:
    void onSizeChanged() override;

private:
    void rebuildColorNode();
    void layoutBackground();

    PanelColorType colorType_ = PanelColorType::None;
    Color3B color_{255, 255, 255};
    Color3B startColor_{255, 255, 255};
    Color3B endColor_{255, 255, 255};
    Vec2 vector_{0, -1};
    uint8_t colorOpacity_ = 255;
    LayerColor* colorNode_ = nullptr;  // a renderer child

    ImageNode* bgImage_ = nullptr;  // a renderer child
    bool bgScale9_ = false;
    Rect bgCapInsets_;
    bool clipping_ = false;
};

}  // namespace kv::ui
