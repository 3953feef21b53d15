#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/render/Renderer.h"
#include "engine/render/cpu/BandPool.h"
#include "engine/render/cpu/MaskPool.h"
#include "engine/render/cpu/Spans.h"
#include "engine/render/cpu/Surface.h"
#include "engine/render/cpu/TexelCache.h"
#include "engine/scene/DrawSink.h"

namespace kv::cpu {

// How textures are read when a picture is scaled or turned. Pictures drawn upright at their own
// size are always read texel for texel (their corners snap to whole pixels).
enum class Sampling { Bilinear, Nearest };

struct Target {
    Surface surface;
    AffineTransform worldToPixel;  // world (y up) to surface pixels (y down)
    IRect bounds;                  // where drawing may land (the viewport)
};

// A recorded piece of drawing: a closure run on rows of `box`, copied in place (recording
// allocates nothing per draw).
struct Job {
    static constexpr size_t kClosureBytes = 448;
    IRect box;
    int cost = 0;  // work per pixel against a plain fill's (1)
    void (*run)(const Job& job, const IRect& rows) = nullptr;
    alignas(16) unsigned char closure[kClosureBytes];
};

// Recorded jobs in blocks that never move while a frame is drawn (bands replay them while more
// are added); the renderer keeps them from frame to frame.
struct JobBlock {
    static constexpr size_t kJobs = 64;
    Job jobs[kJobs];
    std::unique_ptr<JobBlock> next;
};
using JobStore = std::unique_ptr<JobBlock>;

// Rasterises draw calls into a surface: convex polygons scan-converted with the pixel-centre
// rule; rectangular clips as scissors, other clips and stencils as masks.
//
// Every pixel operation touches one row and depends only on earlier operations on that row, so
// with a band pool the calls are recorded and replayed band by band on the pool's threads: the
// workers start on the first call while the rest are still being recorded, and finish() joins
// them. The result is the same bytes as drawing at once (without a pool).
class CpuSink final : public DrawSink {
public:
    // With a pool, `jobs` holds the recorded jobs (a store of the sink's own when null).
    CpuSink(const Target& target, TexelCache& texels, MaskPool& masks, Sampling sampling,
            RenderStats& stats, BandPool* pool = nullptr, JobStore* jobs = nullptr);
    ~CpuSink() override;
    // Fills the whole surface with one packed colour.
    void clear(uint32_t color);
    // Runs what was recorded (nothing to do without a pool); also done on destruction.
    void finish();

    void texturedQuad(const TexturedQuad& quad, const DrawEffects& effects) override;
    void texturedTriangles(Texture2D* texture, const QuadVertex* vertices, size_t count, bool fan,
                           const Color4B& color, const BlendFunc& blend,
                           const DrawEffects& effects) override;
    void colorQuad(const Vec2 corners[4], const Color4B colors[4], const BlendFunc& blend) override;
    void pushClipQuad(const Vec2 corners[4]) override;
    void beginStencil(bool inverted, float alphaThreshold) override;
    void endStencil() override;
    void popClip() override;

private:
    struct Clip {
        IRect rect;
        const uint8_t* mask = nullptr;  // surface-sized, or null
        MaskPool::Mask owned;
    };
    // texel = m[0] x + m[1] y + m[2], m[3] x + m[4] y + m[5] at pixel (x, y)
    struct TexDraw {
        double m[6];
        Sampler sampler;
        bool bilinear;
        Tint tint;
        Color4B color;
        BlendFunc blend;
        DrawEffects effects;
    };
    struct Stencil {
        MaskPool::Mask mask;
        bool inverted = false;
        float threshold = 1;
        int prims = 0;
        bool rect = true;  // so far one axis-aligned rectangle, fully counted
        IRect rectArea;
        IRect bounds;
    };

    // Rows replayed by one thread at a time, each band through the jobs in order.
    struct alignas(64) Band {
        std::atomic<bool> busy{false};
        std::atomic<size_t> done{0};       // jobs replayed on these rows
        const JobBlock* block = nullptr;   // the block of job `done`
        size_t base = 0;                   // its first job
        std::atomic<int64_t> replayed{0};  // cost of the jobs replayed
        IRect rows;
    };
    using Poly = std::array<Vec2, 4>;
    // Jobs that make a band worth taking up while recording goes on (and kick idle workers).
    static constexpr size_t kBatch = 16;

    const Clip& clip() const { return clips_.back(); }
    // Runs `job(rows)` over `box` now, or records it. The job gets `box` cut to the rows it may
    // touch. `cost` is its work per pixel against a plain fill's (1), to balance the bands.
    template <class Fn>
    void submit(const IRect& box, const Fn& job, int cost = 1);
    // A slot for the next job, or null to run it at once (no pool).
    Job* record(const IRect& box, int cost);
    void publish(const Job& job);
    void flushClear();
    void startBands();
    // Replays bands until every job recorded is on every band (once recording is closed);
    // `thread` is the worker's number, or threads() - 1 for the caller.
    void replayBands(int thread);
    void replay(Band& band, size_t upTo);
    bool take(Band& band, size_t upTo);
    void release(MaskPool::Mask mask);
    Vec2 toPixel(Vec2 world) const { return target_.worldToPixel.apply(world); }
    bool prepareTexture(const TexelImage& img, const Vec2* texelCorners, int n, bool bilinear,
                        TexDraw& d);
    void drawTextured(const Poly& poly, int n, const TexDraw& d, bool axisRect);
    void drawColored(const Poly& poly, const Color4B colors[4], const BlendFunc& blend,
                     bool axisRect);
    void stencilArea(const IRect& area, bool axisRect);
    MaskPool::Mask newMask(const IRect& area);
    void fillMask(uint8_t* mask, const Poly& poly, int n, const IRect& area);
    void pushMask(MaskPool::Mask mask, const IRect& area, bool inverted);

    Target target_;
    TexelCache& texels_;
    MaskPool& masks_;
    Sampling sampling_;
    RenderStats& stats_;
    std::vector<Clip> clips_;
    std::optional<Stencil> stencil_;
    int stencilNesting_ = 0;
    BandPool* pool_;
    // A clear not run yet: the first draw may turn out to cover the frame with one opaque colour.
    std::optional<uint32_t> pendingClear_;
    // Recording (the caller's alone).
    JobStore ownJobs_;
    JobStore* jobs_;
    JobBlock* lastBlock_ = nullptr;
    size_t recorded_ = 0;
    std::vector<int64_t> queued_;          // cost recorded per band
    std::function<void(int)> replayer_;    // what the pool's workers run
    std::vector<MaskPool::Mask> retired_;  // masks still read by recorded jobs
    // Read by the replaying threads: on lines of their own, away from the recording's.
    alignas(64) std::atomic<size_t> published_{0};  // jobs the bands may replay
    std::atomic<bool> closed_{false};               // no more jobs come
    std::unique_ptr<Band[]> bands_;
    int bandCount_ = 0, bandRows_ = 1;
    std::vector<int> order_;  // bands by cost left when recording closed
    alignas(64) std::atomic<int> nextOrdered_{0};
};

}  // namespace kv::cpu
