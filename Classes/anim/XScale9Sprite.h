#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/ui/ImageNode.h"

// A batch of up to `capacity` quads of one texture drawn with one light colour.
class XSpriteBatchNode : public kv::Node {
public:
    // Null when the file is not an image (the texture cache logs).
    static XSpriteBatchNode* create(const std::string& file, size_t capacity = 9);
    static XSpriteBatchNode* createWithTexture(kv::Texture2D* texture, size_t capacity = 9);

    kv::Texture2D* getTexture() const { return texture_.get(); }
    size_t getCapacity() const { return capacity_; }
    void setAmbients(float r, float g, float b);
    const float* getAmbients() const { return light_; }

    // Emits the quads (world space) with the light; those past the capacity are dropped.
    void drawQuads(kv::DrawSink& sink, const std::vector<kv::TexturedQuad>& quads) const;

protected:
    XSpriteBatchNode() = default;

private:
    kv::RefPtr<kv::Texture2D> texture_;
    size_t capacity_ = 9;
    float light_[3] = {0, 0, 0};
};

// A nine-slice picture (cap insets, preferred size) whose nine parts draw through a lit batch.
class XScale9Sprite : public kv::ui::ImageNode {
public:
    static XScale9Sprite* create();
    static XScale9Sprite* create(const std::string& file);

    // Makes the batch of the picture (replacing the image); false when the file is missing.
    bool createBatchNode(const std::string& file, size_t capacity = 9);
    XSpriteBatchNode* getBatchNode() const { return batch_.get(); }
    void setAmbients(float r, float g, float b);

    void draw(kv::DrawSink& sink, const kv::DrawState& state) override;

protected:
    XScale9Sprite();

private:
    kv::RefPtr<XSpriteBatchNode> batch_;  // not a child: it draws inside this node's draw
    float pendingLight_[3] = {0, 0, 0};
};
