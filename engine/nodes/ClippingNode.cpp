/*
 * Keeps a stencil node's lifecycle in step with its owner and turns its drawing into a clip mask.
 * The stencil is not a child, so each enter, exit and cleanup call is passed on by hand. During
 * drawing, pushClip opens the mask on the sink, sends the visitor through the stencil and closes
 * the mask again.
 */
#include "engine/nodes/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawSink.h"
#include "engine/scene/NodeVisitor.h"

namespace kv {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    c->autorelease();
    c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retained before the old stencil is released, so a new stencil that only the old one kept
    // alive survives the swap.
    if (stencil) stencil->retain();
    if (stencil_) {
        // On a running node the old stencil gets both exit calls and the new one both enter calls,
        // since the node's own calls have already passed.
        if (isRunning()) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // NaN is caught first because std::clamp would let it through.
    alphaThreshold_ = std::isnan(threshold) ? 1 : std::clamp(threshold, 0.0f, 1.0f);
}

bool ClippingNode::pushClip(DrawSink& sink, NodeVisitor& walker, const DrawState& state) {
    // Returns before touching the sink, so no mask is left open.
    if (!stencil_) return false;
    sink.beginStencil(inverted_, alphaThreshold_);
    visitStencil(walker, state);
    sink.endStencil();
    return true;
}

void ClippingNode::visitStencil(NodeVisitor& visitor, const DrawState& state) {
    if (stencil_) stencil_->visit(visitor, state.toWorld, state.alpha);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

// On the way out the stencil goes before the node, the reverse of entering.
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace kv
