#pragma once

namespace kv {

class Node;
class Texture2D;

// The renderer's side of render textures: drawing nodes into a texture's pixels. A renderer
// installs itself while it lives. Without a backend, render textures still clear (they write the
// pixels) and drawing nodes does nothing (logged).
class RenderTextureBackend {
public:
    virtual ~RenderTextureBackend() = default;
    virtual void begin(Texture2D& target) = 0;
    // Draws `node` and its subtree with the node's own transform from the target's lower-left
    // corner (the target's pixels are its world).
    virtual void draw(Texture2D& target, Node& node) = 0;
    virtual void end(Texture2D& target) = 0;

    // The installed backend (null for none).
    static void install(RenderTextureBackend* backend);
    static RenderTextureBackend* installed();
};

}  // namespace kv
