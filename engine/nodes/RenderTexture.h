#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTextureBackend.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"

namespace kv {

// A node owning a texture of a fixed pixel size and showing it through a child sprite centred in
// its content box (anchor at the centre, so the position is the picture's centre). Nodes are
// drawn into the texture by the installed RenderTextureBackend (the renderer).
//   rt->beginWithClear(0, 0, 0, 0); rt->draw(node); rt->end();
class RenderTexture : public Node {
public:
    // Null (logged) for a size of 0 or beyond the texture limit.
    static RenderTexture* create(int pixelsWide, int pixelsHigh);

    Texture2D* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` into the texture between begin() and end(); Node::draw stays in scope.
    using Node::draw;
    void draw(Node* node);
    void end();
    bool isDrawing() const { return drawing_; }
    // Fills the pixels with one colour (components 0..1), inside or outside begin/end.
    void clear(float r, float g, float b, float a);

    // Writes the pixels as PNG under the writable directory; false for names that leave it or
    // when writing fails.
    bool saveToFile(const std::string& relativeName);

protected:
    RenderTexture() = default;

private:
    RefPtr<Texture2D> texture_;
    Sprite* sprite_ = nullptr;  // child, owned through the tree
    bool drawing_ = false;
};

}  // namespace kv
