#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/BlendFunc.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/texture/Texture2D.h"

namespace kv {
struct DrawState;
}

namespace kv::ui {

// The picture of a widget: an image file shown plainly or as a nine-slice.
//
// Images load through the texture cache (so through the file search). An empty path changes
// nothing; a missing file is logged once (by the cache) and leaves the node empty: no pieces and,
// when plain, a zero size.
//
// Plain: the content size is the image size (or its cropped part, for bars). Nine-slice: the
// image is cut by the cap rectangle (the centre part, in image pixels, origin top left); corners
// keep their size, edges stretch one way, the centre both, to fill the preferred size, which is
// the content size. An empty cap rectangle means the middle third of each side. A preferred size
// smaller than the corners shrinks them.
//
// It draws `pieces()`: rectangles in node space, each with the region of the texture it
// shows (pixels, origin top left), already mirrored for flips (see Piece::flipX/flipY).
class ImageNode : public Node {
public:
    static ImageNode* create();
    ImageNode();

    void setImage(const std::string& path);
    void setTexture(Texture2D* texture);
    void clearImage();
    const std::string& getImagePath() const { return path_; }
    Texture2D* getTexture() const { return texture_.get(); }
    bool hasImage() const { return texture_ != nullptr; }
    // The image's own size (0 x 0 when empty).
    Size getImageSize() const;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferred_; }

    // Bars: shows `fraction` (0..1) of the width, from the left or from the right.
    void setCrop(float fraction, bool fromRight);
    float getCrop() const { return crop_; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // Grey switches the shader program to the grey-scale one (as sprites name theirs).
    static constexpr const char* kGrayProgram = "ShaderUIGrayScale";
    void setGray(bool gray);
    bool isGray() const { return gray_; }
    const std::string& getProgramName() const;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    struct Piece {
        Rect local;   // node space, y up
        Rect region;  // texture pixels, origin top left
        bool flipX = false;
        bool flipY = false;
    };
    std::vector<Piece> pieces() const;
    // The pieces as world-space quads, tinted with the displayed colour and opacity.
    std::vector<TexturedQuad> quads(const DrawState& state) const;
    // Draws the quads (grey with the grey program).
    void draw(DrawSink& sink, const DrawState& state) override;

private:
    void relayout();
    Rect centreRect() const;

    std::string path_;
    RefPtr<Texture2D> texture_;
    bool scale9_ = false;
    Rect capInsets_;
    Size preferred_;
    float crop_ = 1.0f;
    bool cropFromRight_ = false;
    bool flipX_ = false, flipY_ = false;
    bool gray_ = false;
    BlendFunc blend_;
};

}  // namespace kv::ui
