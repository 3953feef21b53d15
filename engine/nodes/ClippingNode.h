#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace kv {

class DrawSink;
class NodeVisitor;
struct DrawState;

// Shows its children only where its stencil draws (or only where it does not, when inverted).
// The stencil is held, not a child: it is placed in the clipping node's space, takes part in
// enter/exit with it, and is drawn only into the mask. With an alpha threshold below 1, stencil
// pixels whose alpha is at most the threshold do not count.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    // Clamped to 0..1; 1 (the default) means every drawn stencil pixel counts.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // Draws the stencil into a mask and pushes it as the clip; without a stencil nothing is cut.
    bool pushClip(DrawSink& sink, NodeVisitor& walker, const DrawState& state) override;
    // Walks the stencil with this node's transform so its drawing can be turned into the mask.
    // Does nothing without a stencil.
    void visitStencil(NodeVisitor& visitor, const DrawState& state);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;

private:
    Node* stencil_ = nullptr;  // retained
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace kv
