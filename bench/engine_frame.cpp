// One engine frame (Director::mainLoop with a draw walk) over scenes of 1,000, 5,000 and 20,000
// nodes, two in five of them running actions: the frame should grow linearly with the scene.
// Baselines in the same run: the same scenes without actions, and the draw walk alone.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/scene/Scene.h"

namespace {

using namespace kv;

constexpr int kGroupSize = 100;  // a group node and its 99 children under the scene
constexpr double kFrame = 1.0 / 60.0;

// What a renderer's walk costs at least: world transforms and one call per node.
class CountingVisitor : public NodeVisitor {
public:
    void draw(Node& node, const DrawState& state) override {
        ++count;
        sum += state.toWorld.tx * state.alpha + node.getDisplayedOpacity();
    }
    size_t count = 0;
    double sum = 0;
};

void buildScene(int nodes, int actions) {
    auto& director = Director::instance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    int made = 0, running = 0;
    for (int g = 0; made < nodes; ++g) {
        Node* group = Node::create();
        group->setPosition(static_cast<float>(g * 20), 100);
        scene->addChild(group, g % 3 - 1);
        ++made;
        for (int i = 0; made < nodes && i < kGroupSize - 1; ++i, ++made) {
            Node* n = Node::create();
            n->setContentSize(Size(32, 32));
            n->setAnchorPoint(Vec2(0.5f, 0.5f));
            n->setPosition(static_cast<float>(i * 3), static_cast<float>(i % 7));
            group->addChild(n, i % 5 - 2);
            if (running < actions && (i % 2 == 0)) {
                // Mixed, never-ending work: moves, fades, rotations, call-backs.
                auto* move = MoveBy::create(0.5 + (i % 4) * 0.1, Vec2(10, 5));
                FiniteTimeAction* cycle = nullptr;
                switch (running % 4) {
                    case 0:
                        cycle = Sequence::create(move, move->reverse());
                        break;
                    case 1:
                        cycle = Sequence::create(FadeOut::create(0.3), FadeIn::create(0.3));
                        break;
                    case 2:
                        cycle = RotateBy::create(1.0, 360);
                        break;
                    default:
                        cycle = Sequence::create(Spawn::create(move, ScaleTo::create(0.4, 1.5f)),
                                                 ScaleTo::create(0.2, 1.0f), move->reverse(),
                                                 CallFunc::create([] {}));
                }
                n->runAction(RepeatForever::create(cycle));
                ++running;
            }
        }
    }
    director.mainLoop(0);  // drain the creation references
}

// Plain counters (measured around the loop) so the figures read as they are named.
template <class F>
void timeFrames(benchmark::State& state, F&& frame) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["pct_of_16.7ms"] = perFrame / kFrame * 100.0;
}

void runFrames(benchmark::State& state, int nodes, int actions) {
    buildScene(nodes, actions);
    auto& director = Director::instance();
    CountingVisitor visitor;
    director.setDrawHook([&](Scene&) { director.visitRunningScene(visitor); });
    // Where the frame's time goes: timers and actions, then the draw walk.
    double update = 0, draw = 0;
    timeFrames(state, [&] {
        director.mainLoop(kFrame);
        update += director.getLastFrameTimes().update;
        draw += director.getLastFrameTimes().draw;
    });
    state.counters["update_us"] = update / static_cast<double>(state.iterations()) * 1e6;
    state.counters["draw_us"] = draw / static_cast<double>(state.iterations()) * 1e6;
    benchmark::DoNotOptimize(visitor.sum);
    state.counters["nodes_drawn"] = static_cast<double>(visitor.count) / state.iterations();
    state.counters["actions"] =
        static_cast<double>(director.getActionManager().getNumberOfRunningActions());
    director.reset();
}

// Args: nodes, running actions.
void scenes(benchmark::internal::Benchmark* b, bool withActions) {
    b->ArgNames({"nodes", "actions"})->Unit(benchmark::kMicrosecond);
    for (int nodes : {1000, 5000, 20000}) b->Args({nodes, withActions ? nodes * 2 / 5 : 0});
}

void BM_EngineFrame(benchmark::State& state) {
    runFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_EngineFrame)->Apply([](auto* b) { scenes(b, true); });

void BM_Baseline_EngineFrameNoActions(benchmark::State& state) {
    runFrames(state, static_cast<int>(state.range(0)), 0);
}
BENCHMARK(BM_Baseline_EngineFrameNoActions)->Apply([](auto* b) { scenes(b, false); });

void BM_Baseline_DrawWalkOnly(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)), 0);
    CountingVisitor visitor;
    timeFrames(state, [&] { Director::instance().visitRunningScene(visitor); });
    benchmark::DoNotOptimize(visitor.sum);
    Director::instance().reset();
}
BENCHMARK(BM_Baseline_DrawWalkOnly)->Apply([](auto* b) { scenes(b, false); });

}  // namespace
