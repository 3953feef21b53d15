/*
 * Draws a nine-slice image through a batch that adds one light colour to its quads. The image node
 * works out the quads; the batch puts its own texture and light on them and passes them to the
 * sink. Until a batch exists, the node draws as a plain image node.
 */
#include "Classes/anim/XScale9Sprite.h"

#include "engine/scene/NodeVisitor.h"
#include "engine/texture/TextureCache.h"

XSpriteBatchNode* XSpriteBatchNode::create(const std::string& file, size_t capacity) {
    return createWithTexture(kv::TextureCache::instance().addImage(file), capacity);
}

XSpriteBatchNode* XSpriteBatchNode::createWithTexture(kv::Texture2D* texture, size_t capacity) {
    if (!texture) return nullptr;
    auto* b = new XSpriteBatchNode();
    b->texture_ = texture;
    b->capacity_ = capacity;
    b->autorelease();
    return b;
}

void XSpriteBatchNode::setAmbients(float r, float g, float b) {
    light_[0] = r;
    light_[1] = g;
    light_[2] = b;
}

void XSpriteBatchNode::drawQuads(kv::DrawSink& sink,
                                 const std::vector<kv::TexturedQuad>& quads) const {
    kv::DrawEffects fx;
    for (int i = 0; i < 3; ++i) fx.light[i] = light_[i];
    size_t n = 0;
    for (const kv::TexturedQuad& q : quads) {
        // With capacity 9 the tenth quad finds n at 9 and ends the loop; capacity 0 draws nothing.
        if (n++ == capacity_) break;
        kv::TexturedQuad lit = q;
        lit.texture = texture_.get();
        sink.texturedQuad(lit, fx);
    }
}

XScale9Sprite::XScale9Sprite() {
    setScale9Enabled(true);
}

XScale9Sprite* XScale9Sprite::create() {
    auto* s = new XScale9Sprite();
    s->autorelease();
    return s;
}

XScale9Sprite* XScale9Sprite::create(const std::string& file) {
    auto* s = create();
    s->createBatchNode(file);
    return s;
}

bool XScale9Sprite::createBatchNode(const std::string& file, size_t capacity) {
    XSpriteBatchNode* batch = XSpriteBatchNode::create(file, capacity);
    // Returning here leaves an earlier batch and image in place.
    if (!batch) return false;
    batch_ = batch;
    // Hands over a light that was set before this batch existed.
    batch_->setAmbients(pendingLight_[0], pendingLight_[1], pendingLight_[2]);
    setImage(file);
    return true;
}

void XScale9Sprite::setAmbients(float r, float g, float b) {
    pendingLight_[0] = r;
    pendingLight_[1] = g;
    pendingLight_[2] = b;
    if (batch_) batch_->setAmbients(r, g, b);
}

void XScale9Sprite::draw(kv::DrawSink& sink, const kv::DrawState& state) {
    if (!batch_) {
        ImageNode::draw(sink, state);
        return;
    }
    batch_->drawQuads(sink, quads(state));
}
