/*
 * Checks that a clipping node carries its stencil along without making it a child. The stencil
 * gets no parent and isn't counted, yet it enters and leaves with the clipper and is drawn
 * relative to it. A visitor that records positions shows the last point.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/nodes/ClippingNode.h"
#include "engine/scene/NodeVisitor.h"
#include "tests/engine/DrainingTest.h"

namespace {

using ClippingNodeTest = kvtest::DrainingTest;

struct CountingVisitor : kv::NodeVisitor {
    std::vector<std::pair<std::string, kv::Vec2>> drawn;
    void draw(kv::Node& node, const kv::DrawState& state) override {
        // Maps the node's own origin to world space, so the record shows where the transforms put
        // it.
        drawn.push_back({node.getName(), state.toWorld.apply(kv::Vec2(0, 0))});
    }
};

TEST_F(ClippingNodeTest, StencilFollowsTheClipperButIsNotAChild) {
    auto* stencil = kv::Node::create();
    stencil->setName("mask");
    stencil->setPosition(5, 0);
    auto* clip = kv::ClippingNode::create(stencil);
    clip->setPosition(100, 0);
    auto* child = kv::Node::create();
    child->setName("content");
    clip->addChild(child);
    EXPECT_EQ(clip->getChildrenCount(), 1u);
    EXPECT_EQ(stencil->getParent(), nullptr);

    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    auto* other = kv::Node::create();
    clip->setStencil(other);  // swapping while running moves the running state over
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->setStencil(stencil);
    clip->onExit();
    EXPECT_FALSE(stencil->isRunning());

    CountingVisitor v;
    // The clipper at 100 plus the stencil at 5 gives 105, although the stencil has no parent to
    // inherit from.
    clip->visitStencil(v, kv::DrawState{clip->getNodeToParentTransform(), 1});
    ASSERT_EQ(v.drawn.size(), 1u);
    EXPECT_EQ(v.drawn[0].first, "mask");
    EXPECT_NEAR(v.drawn[0].second.x, 105, 1e-4);

    // Thresholds above 1 are cut to 1.
    clip->setAlphaThreshold(2);
    EXPECT_EQ(clip->getAlphaThreshold(), 1);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(true);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
}

}  // namespace
