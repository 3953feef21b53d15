#pragma once

#include "engine/base/AffineTransform.h"

namespace kv {

class Node;

// What a renderer learns about each node while the scene is walked in draw order.
struct DrawState {
    AffineTransform toWorld;  // node space -> scene (design) space
    float alpha = 1.0f;       // extra opacity factor (cross-fades); multiply the displayed opacity
};

// The renderer side of `Node::visit`: the walk calls enter, then (in draw order) the children
// with negative z, draw for the node itself, the other children, then leave. Invisible nodes
// and their subtrees are skipped. The renderer's visitor hands each node a DrawSink
// (Node::draw, Node::pushClip); other visitors (counting, collecting) see the bare walk.
class NodeVisitor {
public:
    virtual ~NodeVisitor() = default;
    // Return false to skip the node and its whole subtree (culling, clipping).
    virtual bool enter(Node& node, const DrawState& state) {
        (void)node;
        (void)state;
        return true;
    }
    virtual void draw(Node& node, const DrawState& state) = 0;
    virtual void leave(Node& node, const DrawState& state) {
        (void)node;
        (void)state;
    }
};

}  // namespace kv
