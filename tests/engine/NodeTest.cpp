/*
 * Checks the scene graph: child order and lookup, entering and leaving the stage, actions and
 * timers, cascading opacity and colour, transforms, and object lifetime. Probe nodes append their
 * hooks, updates and deaths to the fixture's trace, and the tests compare that list, so the order
 * of events counts as much as the events. Time passes only through frames(), which lets a test
 * state exactly how many ticks or how much movement to expect. Many expected results depend on who
 * still holds a reference to a node.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeVisitor.h"
#include "tests/engine/EngineFixture.h"

namespace {

using kvtest::EngineTest;
using namespace kv;

// Records lifecycle hooks and its own death.
class Probe : public Node {
public:
    Probe(std::vector<std::string>* log, std::string name) : log_(log) { setName(name); }
    // Runs before Node's own destructor, so the name can still be read.
    ~Probe() override { log_->push_back(getName() + ".dead"); }
    void onEnter() override {
        log_->push_back(getName() + ".enter");  // before the children hear it
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(getName() + ".entered");  // before the children hear it
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back(getName() + ".exit");  // before the children hear it
        Node::onExit();
    }
    void update(float) override { log_->push_back(getName() + ".update"); }

private:
    // Not owned. The list must outlive the probe, whose destructor still writes to it.
    std::vector<std::string>* log_;
};

// Notes the name of each node as visit reaches it, so that the drawing order can be compared as a
// list.
class Names : public NodeVisitor {
public:
    void draw(Node& node, const DrawState&) override { order.push_back(node.getName()); }
    std::vector<std::string> order;
};

using NodeTest = EngineTest;

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndDrawAroundTheParent) {
    Node* root = Node::create();
    root->setName("root");
    scene->addChild(root);
    struct {
        const char* name;
        int z;
    } adds[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 2}};
    for (auto& a : adds) {
        Node* n = Node::create();
        n->setName(a.name);
        root->addChild(n, a.z);
    }
    Names walk;
    root->visit(walk);
    // Children below zero come before the parent, the rest after it: b and e at -1, then root, a
    // and d at 0, c and f at 2. Equal z-orders keep the order in which they were added.
    EXPECT_EQ(walk.order, (std::vector<std::string>{"b", "e", "root", "a", "d", "c", "f"}));

    // A reordered child arrives again: behind the others of its new z-order.
    root->reorderChild(root->getChildByName("a"), 2);
    // b already has z-order -1, yet setting it again counts as a new arrival and puts b behind e.
    root->getChildByName("b")->setLocalZOrder(-1);
    walk.order.clear();
    root->visit(walk);
    EXPECT_EQ(walk.order, (std::vector<std::string>{"e", "b", "root", "d", "c", "f", "a"}));

    root->getChildByName("c")->setVisible(false);
    walk.order.clear();
    root->visit(walk);
    EXPECT_EQ(walk.order, (std::vector<std::string>{"e", "b", "root", "d", "f", "a"}));
}

TEST_F(NodeTest, LookupByTagAndNameAndRemoval) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // The type of the third argument decides: a number is stored as a tag, a text as a name.
    root->addChild(a, 0, 7);
    root->addChild(b, 0, "bee");
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("bee"), b);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByName("none"), nullptr);
    root->addChild(a);  // already has a parent: ignored
    EXPECT_EQ(root->getChildrenCount(), 2u);
    a->addChild(root);  // an ancestor: ignored (it would make a loop)
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    // Root was never added anywhere, so a parent here would mean that the refused call had gone
    // half through.
    EXPECT_EQ(root->getParent(), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    root->removeChildByName("bee");
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    // The reference keeps the node alive after it leaves the scene; without it the node could die
    // and add a ".dead" entry to the trace.
    RefPtr<Node> parent(makeAutoreleased<Probe>(&trace, "p"));
    parent->addChild(makeAutoreleased<Probe>(&trace, "c"));
    scene->addChild(parent.get());
    // Two separate passes over the tree, each from parent to child: every node has entered before
    // the first one hears that the transition is finished.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.enter", "c.enter", "p.entered", "c.entered"}));
    EXPECT_TRUE(parent->getChildByName("c")->isRunning());
    trace.clear();
    parent->removeFromParent();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.exit", "c.exit"}));
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(NodeTest, CleanupStopsActionsAndTimersButKeepingDoesNot) {
    for (bool cleanup : {true, false}) {
        RefPtr<Node> n(Node::create());
        scene->addChild(n.get());
        // 60 units in one second make one unit a frame, so the x position below counts the frames
        // in which the action ran.
        n->runAction(MoveBy::create(1.0, Vec2(60, 0)));
        int ticks = 0;
        n->schedule([&](float) { ++ticks; }, "tick");
        frames(1);
        n->removeFromParentAndCleanup(cleanup);
        EXPECT_EQ(n->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_EQ(n->isScheduled("tick"), !cleanup);
        // Back on stage: kept actions and timers resume where they were.
        scene->addChild(n.get());
        frames(1);
        // The first frame ticks in both rounds. After a cleanup the second frame has nothing left
        // to run, so ticks stays at 1 and x at 1; otherwise both reach 2.
        EXPECT_EQ(ticks, cleanup ? 1 : 2);
        EXPECT_FLOAT_EQ(n->getPositionX(), cleanup ? 1.0f : 2.0f);
        // The timer refers to ticks, which lives for one round only, so the node leaves the stage
        // before the round ends.
        n->removeFromParent();
    }
}

TEST_F(NodeTest, CallbackMayRemoveItsOwnNode) {
    // Only the scene keeps this node for longer, so the callback below gives up the last lasting
    // reference while the node's own action is still running.
    Probe* p = makeAutoreleased<Probe>(&trace, "p");
    scene->addChild(p);
    p->runAction(Sequence::create(DelayTime::create(0.1), CallFuncN::create([this](Node* n) {
                                      n->removeFromParent();
                                      trace.push_back("after remove");
                                  }),
                                  CallFunc::create([this] { trace.push_back("next"); })));
    frames(10);
    // The exit happens inside the call, but the sequence still goes on to its next step, and the
    // node dies only after both callbacks have returned.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.enter", "p.entered", "p.exit", "after remove",
                                               "next", "p.dead"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemoveSelfAndReleasingTheLastReferenceInsideCallbacks) {
    Probe* p = makeAutoreleased<Probe>(&trace, "p");
    scene->addChild(p);
    // The delay of 0.05 seconds takes three frames; five leave room for the removal and the
    // release.
    p->runAction(Sequence::create(DelayTime::create(0.05), RemoveSelf::create()));
    frames(5);
    EXPECT_EQ(trace.back(), "p.dead");

    // A node nobody else holds, released by its own timer and by its own action.
    trace.clear();
    // Made with new and not autoreleased, so the reference from construction is the only one, and
    // release() in the callback gives it up.
    auto* q = new Probe(&trace, "q");
    // Called by hand because the node is in no scene; it stands in for going on stage so that the
    // timer can run.
    q->onEnter();
    q->scheduleOnce([q](float) { q->release(); }, 0, "die");
    auto* r = new Probe(&trace, "r");
    r->onEnter();
    r->runAction(CallFunc::create([r, this] {
        r->onExit();
        r->release();
        // Still uses the captured this after the node was released, so the action and its closure
        // have to outlive the call that is running.
        trace.push_back("r released");
    }));
    frames(2);
    // Exactly one death each: 0 would be a leaked node and 2 a double delete.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "q.dead"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.dead"), 1);
    EXPECT_EQ(Director::instance().getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // 128 * 128 / 255 is 64.25 and is cut to 64. The child's own opacity stays 128, as the next
    // line shows; only the displayed value is combined.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);

    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a child added later inherits at once";
    parent->removeChild(late, true);
    // Outside the parent only its own opacity of 255 is left.
    EXPECT_EQ(late->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // Now the child shows just its own 128 and still cascades, so the grandchild shows 255 * 128 /
    // 255 = 128.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, CascadedValuesFollowASubtreeThatMoves) {
    // Makes a node that passes both opacity and colour on, so every link in the chains below takes
    // part.
    auto cascading = [](uint8_t opacity, Color3B color) {
        Node* n = Node::create();
        n->setCascadeOpacityEnabled(true);
        n->setCascadeColorEnabled(true);
        n->setOpacity(opacity);
        n->setColor(color);
        return n;
    };
    Node* a = cascading(128, Color3B(255, 0, 255));
    Node* b = cascading(128, Color3B(0, 255, 255));
    Node* c = cascading(255, Color3B(255, 255, 255));
    Node* g = cascading(128, Color3B(255, 255, 255));
    c->addChild(g);
    a->addChild(c);
    // c is opaque and hands on the 128 of a, which with g's own 128 gives 64.
    EXPECT_EQ(g->getDisplayedOpacity(), 64);
    EXPECT_EQ(g->getDisplayedColor(), Color3B(255, 0, 255));

    // The same opacity in the new parent, another colour: the grandchild follows both.
    c->removeFromParent();
    // Without a parent c shows its own 255 again, and g must follow even though it was not touched
    // itself.
    EXPECT_EQ(g->getDisplayedOpacity(), 128);
    b->addChild(c);
    EXPECT_EQ(g->getDisplayedOpacity(), 64);
    EXPECT_EQ(g->getDisplayedColor(), Color3B(0, 255, 255));

    // A middle node that stops cascading, then changes what it shows, then cascades again.
    c->setCascadeOpacityEnabled(false);
    EXPECT_EQ(g->getDisplayedOpacity(), 128);
    c->setOpacity(51);
    // c does not cascade at this point, so its new opacity reaches g only when cascading is turned
    // on again.
    EXPECT_EQ(g->getDisplayedOpacity(), 128);
    c->setCascadeOpacityEnabled(true);
    EXPECT_EQ(g->getDisplayedOpacity(), 12);  // 51 * 128 / 255 = 25, then 128 * 25 / 255
    b->setOpacity(255);
    EXPECT_EQ(c->getDisplayedOpacity(), 51);
    // c now shows its own 51, so g shows 128 * 51 / 255 = 25.6, cut to 25.
    EXPECT_EQ(g->getDisplayedOpacity(), 25);
    b->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(g->getDisplayedColor(), Color3B(255, 255, 255));
}

TEST_F(NodeTest, TransformsConvertBetweenSpaces) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's lower-left corner: 10 left and 5 below its anchor before the turn.
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    // From the anchor the corner lies at (-10, -5); a clockwise quarter turn takes it to (-5, 10).
    // Adding the position gives (5, 20) in the parent, and scaling by 2 and moving by (100, 50)
    // gives (110, 90).
    EXPECT_NEAR(world.x, 100 + 2 * (10 - 5), 1e-4);
    EXPECT_NEAR(world.y, 50 + 2 * (10 + 10), 1e-4);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // This variant measures from the anchor, not from the lower-left corner, so the child's own
    // position maps to zero.
    Vec2 ar = child->convertToNodeSpaceAR(parent->convertToWorldSpace(Vec2(10, 10)));
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);

    Rect box = child->getBoundingBox();  // in the parent: 10 wide, 20 high after the turn
    EXPECT_NEAR(box.origin.x, 5, 1e-4);
    EXPECT_NEAR(box.origin.y, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 10, 1e-4);
    EXPECT_NEAR(box.size.height, 20, 1e-4);

    // Layers are placed by their lower-left corner but scale around their centre.
    Layer* layer = Layer::create();
    layer->setContentSize(Size(100, 100));
    layer->setScale(0.5f);
    Vec2 corner = layer->convertToWorldSpace(Vec2(0, 0));
    // Half of 100 around the centre at 50 leaves the corner at 50 - 25 = 25.
    EXPECT_NEAR(corner.x, 25, 1e-4);
    EXPECT_NEAR(corner.y, 25, 1e-4);
}

TEST_F(NodeTest, PerFrameUpdateRunsOnlyWhileRunningAndScheduled) {
    RefPtr<Probe> p(makeAutoreleased<Probe>(&trace, "p"));
    // Asked for before the node is on stage: the request is remembered, but no update runs until
    // the node enters.
    p->scheduleUpdate();
    frames(1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.update"), 0);
    scene->addChild(p.get());
    frames(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.update"), 2);
    p->pause();
    frames(1);
    p->resume();
    // Taken off the schedule before the next frame, so neither the paused frame nor the one after
    // resume adds to the count of 2.
    p->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.update"), 2);
    p->removeFromParent();
}

TEST_F(NodeTest, UserObjectIsRetained) {
    RefPtr<Node> holder(Node::create());
    Probe* obj = makeAutoreleased<Probe>(&trace, "obj");
    holder->setUserObject(obj);
    // The pool gives up its reference here, so from now on only the holder keeps the object alive.
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(trace.empty());
    // Gives up the last reference, so the death is in the trace at once, without another drain.
    holder->setUserObject(nullptr);
    EXPECT_EQ(trace, std::vector<std::string>{"obj.dead"});
}

}  // namespace
