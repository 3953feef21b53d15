/*
 * Turns quads, triangles and clips into pixel jobs. A draw is mapped to pixels, cut to the current
 * clip and handed as a closure to submit(), which runs it at once without a pool and otherwise
 * records it in a chain of blocks. The surface is cut into bands of rows, and a band replays the
 * jobs in recorded order on its own rows, so overlapping draws come out the same whichever thread
 * holds it. Masks are cleared, filled and combined by jobs in the same stream, ahead of the draws
 * that read them. finish() drains the stream and must run before anything the jobs point to goes
 * away.
 */
#include "engine/render/cpu/CpuSink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>

#include "engine/render/cpu/Raster.h"
#include "engine/texture/Texture2D.h"

namespace kv::cpu {

namespace {

// In pixels: corners closer than a thousandth of a pixel count as lying on one line.
constexpr float kAxisEpsilon = 1e-3f;

// How long a worker waits for more jobs inside a frame before it leaves (to be kicked back).
constexpr std::chrono::microseconds kIdleSpin(20);

// What replaying a job on `part` costs, roughly: pixels times the job's cost per pixel.
int64_t jobCost(const IRect& part, int cost) {
    // The cast on the first factor makes the whole product 64-bit.
    return part.empty() ? 0 : int64_t(part.x1 - part.x0) * (part.y1 - part.y0) * cost;
}

// With these blends a fully transparent source leaves the destination as it is.
bool invisible(uint8_t alpha, const BlendFunc& blend) {
    return alpha == 0 && (blend.src == BlendFunc::SrcAlpha || blend.src == BlendFunc::Zero) &&
           (blend.dst == BlendFunc::OneMinusSrcAlpha || blend.dst == BlendFunc::One);
}

// Rounds to 16.16 with halves going away from zero, so 1.5 gives 98304. The clamp catches
// infinities and keeps the value inside int64 and below 2^53; a NaN passes both comparisons and
// ends as 0.
int64_t toFixed(double v) {
    v *= 65536.0;
    v = v < -7e13 ? -7e13 : v > 7e13 ? 7e13 : v;
    if (!std::isfinite(v)) return 0;
    // llround without the library call: below 2^53 the fraction v - trunc(v) is exact.
    int64_t whole = int64_t(v);
    // The cast truncates towards zero, so the fraction has the sign of v: -2.75 gives whole -2 and
    // frac -0.75, and the result is -3.
    double frac = v - double(whole);
    return frac >= 0.5 ? whole + 1 : frac <= -0.5 ? whole - 1 : whole;
}

// Where a span's texel walk starts, in 16.16: the pixel-to-texel map at the centre of (x, y),
// less half a texel when filtering. When every coefficient is a whole number of 16.16 steps (as
// for pictures at their own size) and the centre offsets cancel, the double sum is exact and
// integer arithmetic gives the same value; the bounds keep every step of the sum exact.
struct SpanStart {
    double m[6];  // a copy: recorded jobs outlive the draw call
    double half;
    bool exact = false;
    int64_t u0 = 0, v0 = 0, ux = 0, uy = 0, vx = 0, vy = 0;

    SpanStart(const double* map, bool bilinear, const Surface& s) : half(bilinear ? 0.5 : 0.0) {
        std::copy(map, map + 6, m);
        auto whole = [](double c, double limit, int64_t& out) {
            double f = c * 65536.0;
            // Negated so that a NaN coefficient also counts as not whole.
            if (!(std::fabs(f) < limit)) return false;
            out = int64_t(f);
            return double(out) == f;
        };
        int64_t uc = 0, vc = 0;
        const double step = 4194304.0, offset = 17592186044416.0;  // 2^22, 2^44
        exact = s.width < 4194304 && s.height < 4194304 && whole(m[0], step, ux) &&
                whole(m[1], step, uy) && whole(m[2], offset, uc) && whole(m[3], step, vx) &&
                whole(m[4], step, vy) && whole(m[5], offset, vc) && (ux + uy) % 2 == 0 &&
                (vx + vy) % 2 == 0;
        int64_t h = bilinear ? 32768 : 0;
        // A pixel centre adds half of each step, which is why ux + uy has to be even. With ux =
        // 65536, uy = 0, an offset of -10 texels and no filtering, u0 is 32768 - 655360, and x =
        // 12 gives 163840, which is texel position 2.5.
        u0 = (ux + uy) / 2 + uc - h;
        v0 = (vx + vy) / 2 + vc - h;
    }
    void at(int y, int x, int64_t& u, int64_t& v) const {
        // Worked out from the pixel's position, never carried over from the row above, so a row
        // gets the same texels whichever band it falls in and wherever that band starts.
        if (exact) {
            u = u0 + ux * x + uy * y;
            v = v0 + vx * x + vy * y;
            return;
        }
        double cx = x + 0.5, cy = y + 0.5;
        u = toFixed(m[0] * cx + m[1] * cy + m[2] - half);
        v = toFixed(m[3] * cx + m[4] * cy + m[5] - half);
    }
};

// An affine function of pixel position fitted through three points (p0, p1, p2).
struct Fit {
    // Gradients of two edge coordinates: (sx, sy) belongs to the one that is 1 at the second point
    // and 0 at the other two, (tx, ty) to the one that is 1 at the third.
    double sx, sy, tx, ty;
    Vec2 p0;
    bool ok = false;
    Fit(Vec2 a, Vec2 b, Vec2 c) : p0(a) {
        double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
        double det = e1x * e2y - e1y * e2x;
        // det is twice the signed area of the triangle. A degenerate one gets det = 1 only to
        // avoid dividing by zero; its gradients mean nothing, so callers test ok before they use
        // coeffs().
        ok = std::fabs(det) > 1e-9 && std::isfinite(det);
        if (!ok) det = 1;
        sx = e2y / det;
        sy = -e2x / det;
        tx = -e1y / det;
        ty = e1x / det;
    }
    // Coefficients {per x, per y, constant} of the function taking f0, f1, f2 at the points.
    void coeffs(double f0, double f1, double f2, double* out) const {
        // For points (10, 20), (30, 20), (10, 0) with values 0, 20, 0, d1 is 20 and sx is 0.05,
        // which gives {1, 0, -10}: the value is x - 10.
        double d1 = f1 - f0, d2 = f2 - f0;
        out[0] = d1 * sx + d2 * tx;
        out[1] = d1 * sy + d2 * ty;
        out[2] = f0 - out[0] * p0.x - out[1] * p0.y;
    }
};

// `poly` (bl, br, tr, tl in pixels) is an upright or quarter-turned rectangle.
bool isAxisRect(const Vec2* poly) {
    auto near = [](float a, float b) { return std::fabs(a - b) < kAxisEpsilon; };
    // The first half matches a bottom edge that runs along x, the second one that runs along y.
    // Mirrored rectangles pass as well, since only equality is tested.
    return (near(poly[0].y, poly[1].y) && near(poly[1].x, poly[2].x) &&
            near(poly[2].y, poly[3].y) && near(poly[3].x, poly[0].x)) ||
           (near(poly[0].x, poly[1].x) && near(poly[1].y, poly[2].y) &&
            near(poly[2].x, poly[3].x) && near(poly[3].y, poly[0].y));
}

// An upright (or quarter-turned) rectangle gets its corners on whole pixels, so pictures at
// their own size are read texel for texel and abutting pieces (nine-slices) share exact edges.
// `poly` is bl, br, tr, tl.
bool snapRect(Vec2* poly) {
    if (!isAxisRect(poly)) return false;
    float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, poly[i].x);
        maxX = std::max(maxX, poly[i].x);
        minY = std::min(minY, poly[i].y);
        maxY = std::max(maxY, poly[i].y);
    }
    // Infinite, NaN or huge extents fail here, before any corner has been changed.
    if (!(maxX - minX < 1e7f) || !(maxY - minY < 1e7f)) return false;
    // floor(v + 0.5) sends halves upwards on both sides of zero, so two pieces that meet at 10.5
    // both get the edge 11. A rectangle from 10.1 to 10.4 collapses to no width, and
    // texturedQuad() then drops it because its Fit fails.
    float x0 = std::floor(minX + 0.5f), x1 = std::floor(maxX + 0.5f);
    float y0 = std::floor(minY + 0.5f), y1 = std::floor(maxY + 0.5f);
    float midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    for (int i = 0; i < 4; ++i) {
        // The side is chosen by position rather than by index, which keeps mirrored and turned
        // corners in their order.
        poly[i].x = poly[i].x < midX ? x0 : x1;
        poly[i].y = poly[i].y < midY ? y0 : y1;
    }
    return true;
}

// A map whose matrix is a signed permutation (one texel per pixel) is made exact.
bool exactUnitMap(double* m) {
    auto unit = [](double v) { return std::fabs(std::fabs(v) - 1) < 1e-4; };
    auto zero = [](double v) { return std::fabs(v) < 1e-4; };
    // Straight maps are upright or mirrored, swapped ones are turned by a quarter. Any other map,
    // a scaled one for instance, is left untouched.
    bool straight = unit(m[0]) && zero(m[1]) && zero(m[3]) && unit(m[4]);
    bool swapped = zero(m[0]) && unit(m[1]) && unit(m[3]) && zero(m[4]);
    if (!straight && !swapped) return false;
    // Small errors from the fit go away here: 0.99996 becomes 1 and 0.00003 becomes 0.
    for (int i : {0, 1, 3, 4}) m[i] = zero(m[i]) ? 0 : (m[i] > 0 ? 1 : -1);
    // Pixel centres then land on texel centres (whole pixel corners, whole texel corners).
    for (int i : {2, 5}) m[i] = std::round(m[i]);
    return true;
}

Tint tintOf(const Color4B& c) {
    // Colour times alpha, rescaled from 0..65025 to 0..256 and rounded: 255 with alpha 255 gives
    // 256, 255 with alpha 128 gives 129. The largest intermediate is below 17 million, so 32 bits
    // are enough.
    auto f = [](uint32_t channel, uint32_t alpha) {
        return (channel * alpha * 256 + 32512) / 65025;
    };
    return {f(c.r, c.a), f(c.g, c.a), f(c.b, c.a), f(255, c.a)};
}

Rgba straight(uint32_t premul) {
    float a = chanA(premul) / 255.0f;
    // No colour can be recovered at zero alpha, and the division below would fail.
    if (a <= 0) return {0, 0, 0, 0};
    // Divides by 255 and by alpha in one factor: a red byte of 64 under an alpha byte of 128 gives
    // 0.5. The caps at 1 cover colour bytes larger than their alpha.
    float k = 1.0f / (255.0f * a);
    return {std::min(1.0f, chanR(premul) * k), std::min(1.0f, chanG(premul) * k),
            std::min(1.0f, chanB(premul) * k), a};
}

void applyEffects(Rgba& c, const Color4B& tint, const DrawEffects& fx) {
    // The order matters: graying comes before the tint, so a gray picture can still be coloured,
    // and the light comes last, scaled by the alpha that the tint has already reduced.
    if (fx.gray) c.r = c.g = c.b = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    c.r *= tint.r / 255.0f;
    c.g *= tint.g / 255.0f;
    c.b *= tint.b / 255.0f;
    c.a *= tint.a / 255.0f;
    c.r = std::min(1.0f, c.r + fx.light[0] * c.a);
    c.g = std::min(1.0f, c.g + fx.light[1] * c.a);
    c.b = std::min(1.0f, c.b + fx.light[2] * c.a);
}

uint32_t premulByte(float straightChannel, float alpha) {
    // Both inputs run from 0 to 255, so the product goes up to 65025 and is brought back to a
    // byte: 200 at alpha 128 is 25600, which gives 100.
    float v = straightChannel * alpha;
    return v <= 0 ? 0 : v >= 255 * 255 ? 255 : div255(uint32_t(v + 0.5f));
}

}  // namespace

// A pool without workers is treated as no pool, which makes submit() run jobs directly. The
// caches, stats, pool and job store are only referenced and have to outlive the sink.
CpuSink::CpuSink(const Target& target, TexelCache& texels, MaskPool& masks, Sampling sampling,
                 RenderStats& stats, BandPool* pool, JobStore* jobs)
    : target_(target),
      texels_(texels),
      masks_(masks),
      sampling_(sampling),
      stats_(stats),
      pool_(pool && pool->threads() > 1 ? pool : nullptr),
      jobs_(jobs ? jobs : &ownJobs_) {
    // Clip rectangles are cut from these bounds, and draw boxes from the clips, so jobs can index
    // rows and masks without checking against the surface.
    target_.bounds = target_.bounds.intersect(target_.surface.bounds());
    clips_.push_back(Clip{target_.bounds, nullptr, nullptr});
}

CpuSink::~CpuSink() {
    // First, because recorded jobs still point into the masks given back below.
    finish();
    for (Clip& c : clips_) masks_.give(std::move(c.owned));
    if (stencil_) masks_.give(std::move(stencil_->mask));
}

// Runs the job on the whole box when there is no pool. Otherwise the closure is copied bytewise
// into a slot, and a captureless lambda that knows its type is kept beside it, so that replay()
// can call it with any part of the box. What a job captures by pointer must stay in place until
// finish().
template <class Fn>
void CpuSink::submit(const IRect& box, const Fn& job, int cost) {
    static_assert(sizeof(Fn) <= Job::kClosureBytes && alignof(Fn) <= 16,
                  "a job's closure fits its slot");
    static_assert(std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>,
                  "recorded closures are dropped without being destroyed");
    if (box.empty()) return;
    Job* slot = record(box, cost);
    if (!slot) {
        job(box);
        return;
    }
    new (slot->closure) Fn(job);
    slot->run = [](const Job& j, const IRect& rows) {
        (*std::launder(reinterpret_cast<const Fn*>(j.closure)))(rows);
    };
    // Last, since workers may run the job as soon as it is counted.
    publish(*slot);
}

Job* CpuSink::record(const IRect& box, int cost) {
    // The clear has to precede this job in the stream. It goes through record() itself and takes a
    // slot, so the slot number below may only be worked out afterwards; flushClear() empties
    // pendingClear_ first, which ends the recursion.
    if (pendingClear_) flushClear();
    if (!pool_) return nullptr;
    size_t slot = recorded_ % JobBlock::kJobs;
    // The first job after construction or finish() starts again at the head of the chain.
    if (!lastBlock_) {
        if (!*jobs_) *jobs_ = std::make_unique<JobBlock>();
        lastBlock_ = jobs_->get();
    } else if (slot == 0) {
        // Blocks of earlier frames are used again.
        if (!lastBlock_->next) lastBlock_->next = std::make_unique<JobBlock>();
        // The link is written before publish() counts the job, so a replaying thread that sees the
        // count also sees the link.
        lastBlock_ = lastBlock_->next.get();
    }
    Job& job = lastBlock_->jobs[slot];
    job.box = box;
    job.cost = cost;
    return &job;
}

void CpuSink::publish(const Job& job) {
    // Opened by the first job, when the head block exists; a sink that draws nothing never opens a
    // run.
    if (!bands_) startBands();
    // The bands' rows worked out here: their lines are the replaying threads'.
    const IRect& box = job.box;
    // With 34 rows to a band, a box over rows 30 to 70 touches bands 0 to 2 and adds 4, 34 and 2
    // rows to them.
    for (int b = box.y0 / bandRows_, end = (box.y1 - 1) / bandRows_; b <= end; ++b) {
        int rows = std::min(box.y1, (b + 1) * bandRows_) - std::max(box.y0, b * bandRows_);
        queued_[b] += int64_t(box.x1 - box.x0) * rows * job.cost;
    }
    // Release pairs with the acquire loads in replayBands(): whoever sees the new count sees the
    // finished job too.
    published_.store(++recorded_, std::memory_order_release);
    if (recorded_ % kBatch == 0) pool_->kick();
}

void CpuSink::clear(uint32_t color) {
    // Only remembered, so that an opaque fill of the whole frame can take its place in
    // drawColored(). record() or finish() turns it into a job.
    pendingClear_ = color;
}

void CpuSink::flushClear() {
    const uint32_t color = *pendingClear_;
    pendingClear_.reset();
    const Surface s = target_.surface;
    // Covers the whole surface rather than the target's bounds, so the area outside the viewport
    // gets the colour as well.
    submit(s.bounds(), [=](const IRect& rows) {
        for (int y = rows.y0; y < rows.y1; ++y) std::fill(s.row(y), s.row(y) + s.width, color);
    });
}

// With a pool, recorded jobs may still read or write the mask, so it waits for finish(); without
// one they have already run.
void CpuSink::release(MaskPool::Mask mask) {
    if (pool_)
        retired_.push_back(std::move(mask));
    else
        masks_.give(std::move(mask));
}

void CpuSink::startBands() {
    // Bands of rows, several per thread so that busy regions spread out and a thread held up on
    // a busy machine leaves little behind.
    const Surface& s = target_.surface;
    // At 1080 rows and 4 threads this gives 32 bands of 34 rows, the last one with 26.
    bandCount_ = std::min(s.height, pool_->threads() * 8);
    bandRows_ = (s.height + bandCount_ - 1) / bandCount_;
    // Counted again because rounding the rows up can leave bands past the end: 33 rows in 32 bands
    // become 2 rows each, which fill only 17.
    bandCount_ = (s.height + bandRows_ - 1) / bandRows_;
    bands_ = std::make_unique<Band[]>(size_t(bandCount_));
    for (int b = 0; b < bandCount_; ++b) {
        bands_[b].block = jobs_->get();
        bands_[b].rows = IRect{0, b * bandRows_, s.width, std::min(s.height, (b + 1) * bandRows_)};
    }
    queued_.assign(size_t(bandCount_), 0);
    order_.resize(size_t(bandCount_));
    // Kept in a member because the pool holds a pointer to it until close(). The bands are
    // complete before open(), since workers may enter at once.
    replayer_ = [this](int worker) { replayBands(worker); };
    pool_->open(replayer_);
}

// Only for the thread that holds the band through take(). Jobs run strictly in recorded order,
// resuming where the last holder stopped; an upTo that is already behind the band changes nothing.
void CpuSink::replay(Band& band, size_t upTo) {
    size_t i = band.done.load(std::memory_order_relaxed);
    const JobBlock* block = band.block;
    size_t base = band.base;
    int64_t replayed = 0;
    for (; i < upTo; ++i) {
        // Moves on only when a job past the block is really due; until that job is published the
        // next block may not be linked yet.
        if (i - base == JobBlock::kJobs) {
            block = block->next.get();
            base += JobBlock::kJobs;
        }
        const Job& job = block->jobs[i - base];
        IRect part = job.box.intersect(band.rows);
        if (part.empty()) continue;
        job.run(job, part);
        replayed += jobCost(part, job.cost);
    }
    // Relaxed stores suffice: the next holder gets them through the release and acquire on busy,
    // and threads without the band use done and replayed only as hints.
    band.block = block;
    band.base = base;
    band.replayed.store(band.replayed.load(std::memory_order_relaxed) + replayed,
                        std::memory_order_relaxed);
    band.done.store(i, std::memory_order_relaxed);
}

bool CpuSink::take(Band& band, size_t upTo) {
    // The plain load comes first so that waiting threads do not keep writing to a flag that is
    // taken. Returns false without waiting; the acquire makes the last holder's pixels and
    // position visible.
    if (band.busy.load(std::memory_order_relaxed) ||
        band.busy.exchange(true, std::memory_order_acquire))
        return false;
    replay(band, upTo);
    band.busy.store(false, std::memory_order_release);
    return true;
}

void CpuSink::replayBands(int thread) {
    // While recording goes on, each worker keeps to bands of its own (their rows stay in its
    // cache, frame after frame) and helps elsewhere only when it has nothing left there.
    const int count = bandCount_, workers = pool_->threads() - 1;
    // With 32 bands and 3 workers plus the caller, worker 1 has bands 10 to 20 as its own and
    // starts its wider scan at band 8. The caller, numbered 3, has none of its own and starts at
    // 24, so the threads begin apart.
    const int first = thread * count / (workers + 1);
    const int homeFirst = thread < workers ? thread * count / workers : 0;
    const int homeEnd = thread < workers ? (thread + 1) * count / workers : 0;
    std::chrono::steady_clock::time_point idleSince;
    for (int idle = 0;;) {
        // Read before the count: finish() sets closed_ after the last job is published, so a
        // thread that sees it set also gets the final count. The other way round it could leave
        // with jobs still open.
        const bool closed = closed_.load(std::memory_order_acquire);
        const size_t avail = published_.load(std::memory_order_acquire);
        bool worked = false;
        if (closed) {
            // The costliest bands first, so the frame ends on small pieces.
            for (int i = nextOrdered_.fetch_add(1, std::memory_order_relaxed); i < count;
                 i = nextOrdered_.fetch_add(1, std::memory_order_relaxed)) {
                // The shared counter hands an index to one thread only. A band that is busy at
                // that moment is skipped here and looked at again in the scan below.
                Band& band = bands_[order_[i]];
                if (band.done.load(std::memory_order_relaxed) < avail) worked |= take(band, avail);
            }
        }
        // While recording goes on, a band is taken up once a few jobs wait for it.
        if (!closed) {
            for (int b = homeFirst; b < homeEnd; ++b) {
                Band& band = bands_[b];
                if (avail - band.done.load(std::memory_order_relaxed) >= kBatch)
                    worked |= take(band, published_.load(std::memory_order_acquire));
            }
            if (worked) {
                // Going round again at once keeps the worker on its own bands for as long as they
                // have work.
                idle = 0;
                continue;
            }
        }
        // Bands still busy are finished by their holders, who look again before they leave.
        for (int k = 0; k < count; ++k) {
            Band& band = bands_[(first + k) % count];
            size_t done = band.done.load(std::memory_order_relaxed);
            // The first test also protects the subtraction: another thread may have carried the
            // band beyond the count read above, and the unsigned difference would wrap.
            if (done >= avail || (!closed && avail - done < kBatch)) continue;
            worked |= take(band, published_.load(std::memory_order_acquire));
        }
        if (worked) {
            idle = 0;
            continue;
        }
        if (closed) return;
        // Recording is slower than the replay for now (a texture being decoded, a long walk):
        // a worker leaves after a short wait and is kicked back in when more jobs come, so that
        // none sleeps inside the run and holds up its end.
        if (idle++ == 0) idleSince = std::chrono::steady_clock::now();
        // The clock is read only every 16th round to keep the wait cheap.
        if (idle % 16 == 0 && std::chrono::steady_clock::now() - idleSince > kIdleSpin) return;
        BandPool::relax();
    }
}

// Publishes what is pending, joins in the replay, waits for the workers and resets the sink for
// new draws. Calling it again with nothing recorded does no drawing, so the destructor may follow
// an explicit call.
void CpuSink::finish() {
    if (pendingClear_) flushClear();
    if (bands_) {
        std::vector<int64_t> remaining(order_.size());
        for (int b = 0; b < bandCount_; ++b) {
            order_[b] = b;
            // Workers may still be adding to replayed. A stale value only changes the order in
            // which bands are taken, not the pixels.
            remaining[b] = queued_[b] - bands_[b].replayed.load(std::memory_order_relaxed);
        }
        std::sort(order_.begin(), order_.end(),
                  [&](int a, int b) { return remaining[a] > remaining[b]; });
        // Release makes the sorted order_ visible to the workers that read it once they see the
        // flag. The kick after it brings back those that left while recording was slow.
        closed_.store(true, std::memory_order_release);
        pool_->kick();
        const int caller = pool_->threads() - 1;
        replayBands(caller);
        // Once the workers have left, what they held is done; a last look costs a scan.
        pool_->close();
        replayBands(caller);
        bands_.reset();
        replayer_ = nullptr;
        // Sends record() back to the first block, so the chain is filled again from its head
        // instead of growing.
        lastBlock_ = nullptr;
        recorded_ = 0;
        published_.store(0);
        closed_.store(false);
        nextOrdered_.store(0);
    }
    // No job is left that could touch these masks, so they can be handed out again.
    for (MaskPool::Mask& m : retired_) masks_.give(std::move(m));
    retired_.clear();
}

// --- textures

bool CpuSink::prepareTexture(const TexelImage& img, const Vec2* texelCorners, int n, bool bilinear,
                             TexDraw& d) {
    // Limits sampling to the texels the draw covers. Neighbours in a shared image then cannot
    // bleed in at the edges when positions are clamped to this window.
    float minU = texelCorners[0].x, maxU = minU, minV = texelCorners[0].y, maxV = minV;
    for (int i = 1; i < n; ++i) {
        minU = std::min(minU, texelCorners[i].x);
        maxU = std::max(maxU, texelCorners[i].x);
        minV = std::min(minV, texelCorners[i].y);
        maxV = std::max(maxV, texelCorners[i].y);
    }
    // Negated so that a NaN range is refused.
    if (!(minU <= maxU) || !(minV <= maxV)) return false;
    auto window = [](float lo, float hi, int size, int& first, int& last) {
        // Edges are rounded to whole texels: 10 to 20 in an image 64 wide gives texels 10 to 19. A
        // range without width still keeps one texel.
        float f = std::floor(std::clamp(lo + 0.5f, 0.0f, float(size - 1)));
        float l = std::floor(std::clamp(hi + 0.5f, 0.0f, float(size)));
        first = int(f);
        last = std::max(first, int(l) - 1);
    };
    int x0, x1, y0, y1;
    window(minU, maxU, img.width, x0, x1);
    window(minV, maxV, img.height, y0, y1);
    Sampler& s = d.sampler;
    s.texels = img.texels.data();
    s.runs = img.runs.empty() ? nullptr : img.runs.data();
    s.stride = img.width;
    s.xlast = x1;
    s.ylast = y1;
    s.umin = int64_t(x0) << 16;
    s.vmin = int64_t(y0) << 16;
    // Filtered positions have half a texel taken off, so the last one allowed is exactly x1, where
    // the next texel has no weight. Unfiltered ones may run to the end of that texel: for x1 = 19
    // the limits are 1245184 and 1310719.
    s.umax = bilinear ? int64_t(x1) << 16 : (int64_t(x1 + 1) << 16) - 1;
    s.vmax = bilinear ? int64_t(y1) << 16 : (int64_t(y1 + 1) << 16) - 1;
    d.bilinear = bilinear;
    return true;
}

void CpuSink::texturedQuad(const TexturedQuad& q, const DrawEffects& effects) {
    if (!q.texture) return;
    // Inside a stencil even an invisible quad goes on, because it counts as a drawn shape there.
    if (!stencil_ && invisible(q.color.a, q.blend)) {
        ++stats_.culled;
        return;
    }
    const TexelImage* image = texels_.get(q.texture);
    if (!image || image->width <= 0 || image->height <= 0) return;
    Poly poly = {toPixel(q.bl.pos), toPixel(q.br.pos), toPixel(q.tr.pos), toPixel(q.tl.pos)};
    const QuadVertex* corners[4] = {&q.bl, &q.br, &q.tr, &q.tl};
    Vec2 texel[4];
    for (int i = 0; i < 4; ++i)
        texel[i] = Vec2(corners[i]->uv.x * image->width, corners[i]->uv.y * image->height);
    // Before the fit, so that the map is taken from the snapped corners: a picture 32 wide placed
    // at 10.3 lands on 10 to 42 and keeps a scale of exactly 1.
    bool axisRect = snapRect(poly.data());
    // Three corners, bl, br and tl, define the map; the texture position of tr does not enter it.
    Fit fit(poly[0], poly[1], poly[3]);
    if (!fit.ok) return;
    TexDraw d;
    fit.coeffs(texel[0].x, texel[1].x, texel[3].x, d.m);
    fit.coeffs(texel[0].y, texel[1].y, texel[3].y, d.m + 3);
    bool bilinear = sampling_ == Sampling::Bilinear;
    // At one texel per pixel the centres coincide, so filtering would give the same colours at a
    // higher cost.
    if (axisRect && exactUnitMap(d.m)) bilinear = false;
    if (!prepareTexture(*image, texel, 4, bilinear, d)) return;
    stats_.filtered += bilinear;
    d.color = q.color;
    d.tint = tintOf(q.color);
    d.blend = q.blend;
    d.effects = effects;
    drawTextured(poly, 4, d, axisRect);
}

void CpuSink::texturedTriangles(Texture2D* texture, const QuadVertex* v, size_t count, bool fan,
                                const Color4B& color, const BlendFunc& blend,
                                const DrawEffects& effects) {
    if (!texture || count < 3) return;
    if (!stencil_ && invisible(color.a, blend)) {
        ++stats_.culled;
        return;
    }
    const TexelImage* image = texels_.get(texture);
    if (!image || image->width <= 0 || image->height <= 0) return;
    std::vector<Vec2> poly(count), texel(count);
    for (size_t i = 0; i < count; ++i) {
        poly[i] = toPixel(v[i].pos);
        texel[i] = Vec2(v[i].uv.x * image->width, v[i].uv.y * image->height);
    }
    // One texel window for the whole shape, so inner edges read across each other.
    TexDraw base;
    if (!prepareTexture(*image, texel.data(), int(count), sampling_ == Sampling::Bilinear, base))
        return;
    stats_.filtered += base.bilinear;
    base.color = color;
    base.tint = tintOf(color);
    base.blend = blend;
    base.effects = effects;
    // A fan of 6 vertices makes 4 triangles around the first; a list of 7 makes 2 and ignores the
    // last vertex.
    size_t triangles = fan ? count - 2 : count / 3;
    for (size_t t = 0; t < triangles; ++t) {
        size_t i0 = fan ? 0 : 3 * t, i1 = fan ? t + 1 : 3 * t + 1, i2 = fan ? t + 2 : 3 * t + 2;
        Fit fit(poly[i0], poly[i1], poly[i2]);
        // A triangle without area has no texture map; the others are still drawn.
        if (!fit.ok) continue;
        TexDraw d = base;
        fit.coeffs(texel[i0].x, texel[i1].x, texel[i2].x, d.m);
        fit.coeffs(texel[i0].y, texel[i1].y, texel[i2].y, d.m + 3);
        drawTextured(Poly{poly[i0], poly[i1], poly[i2], Vec2()}, 3, d, false);
    }
}

void CpuSink::drawTextured(const Poly& poly, int n, const TexDraw& d, bool axisRect) {
    const Clip& c = clip();
    IRect box = polygonBounds(poly.data(), n, c.rect);
    if (box.empty()) {
        ++stats_.culled;
        return;
    }
    const Surface s = target_.surface;
    // Steps per pixel along a row; moving down a row is left to SpanStart.
    const int64_t du = toFixed(d.m[0]), dv = toFixed(d.m[3]);
    const SpanStart start(d.m, d.bilinear, s);

    if (stencil_) {
        Stencil& st = *stencil_;
        uint8_t* mask = st.mask->data();
        // At a threshold of 1 the alpha test is off and the whole shape counts, whatever its
        // texels hold.
        if (st.threshold >= 1) {
            fillMask(mask, poly, n, box);
            stencilArea(box, axisRect);
            return;
        }
        // Truncated, then compared with "greater than": 0.5 gives 127, so alpha 128 is the first
        // to pass. Pixels that fail are not cleared, which lets several shapes add up in one mask.
        uint32_t limit = uint32_t(st.threshold * 255.0f);
        submit(
            box,
            [=](const IRect& rows) {
                scanConvex(poly.data(), n, rows, [&](int y, int x0, int x1) {
                    int64_t u, v;
                    start.at(y, x0, u, v);
                    uint8_t* row = mask + size_t(y) * s.width;
                    for (int x = x0; x < x1; ++x, u += du, v += dv) {
                        uint32_t p = d.bilinear ? sample<true>(d.sampler, u, v)
                                                : sample<false>(d.sampler, u, v);
                        if (div255(chanA(p) * d.color.a) > limit) row[x] = 255;
                    }
                });
            },
            8);
        // Alpha may have left holes, so this can never pass for a plain rectangle.
        stencilArea(box, false);
        return;
    }

    const uint8_t* mask = c.mask;
    const bool additive = d.blend == BlendFunc::additive();
    const bool fast =
        s.opaque && !d.effects.any() && (additive || d.blend == BlendFunc::alphaBlend());
    // Upright at the picture's own size: texel rows are read in place.
    const bool inPlace = !d.bilinear && du == 65536 && dv == 0;
    // ... and a whole rectangle of them at once when every row starts on the same texel column.
    const bool blockInPlace = fast && inPlace && n == 4 && wholePixelRect(poly.data()) && !mask &&
                              start.exact && start.uy == 0 && start.vy % 65536 == 0;
    // Upright and filtered, u the same on every row: the rows share their columns and weights.
    const bool blockUpright = fast && d.bilinear && n == 4 && wholePixelRect(poly.data()) &&
                              !mask && dv == 0 && d.m[1] == 0.0;
    // Rough weights that decide which bands go first at the end of a frame; they have no effect on
    // the pixels.
    const int cost = !fast ? 16 : blockUpright ? 4 : d.bilinear ? 8 : inPlace ? 2 : 3;
    submit(
        box,
        [=](const IRect& rows) {
            if (blockUpright) {
                int64_t u, v, vs[64];
                start.at(rows.y0, rows.x0, u, v);
                // Rows go in lots of 64, the size of vs. In the inner loop v only receives the
                // column position, which is the same on every row and already held in u.
                for (int y = rows.y0; y < rows.y1; y += 64) {
                    int count = std::min(64, rows.y1 - y);
                    for (int r = 0; r < count; ++r) start.at(y + r, rows.x0, v, vs[r]);
                    uprightRows(s.row(y) + rows.x0, s.width, count, vs, rows.x1 - rows.x0, u, du,
                                d.sampler, d.tint, additive);
                }
                return;
            }
            if (blockInPlace) {
                int64_t u, v, ulast, vlast;
                start.at(rows.y0, rows.x0, u, v);
                start.at(rows.y1 - 1, rows.x0, ulast, vlast);
                const Sampler& t = d.sampler;
                // v changes evenly from row to row, so the first and last rows bound those
                // between. If any texel would fall outside the window, the row-by-row path below
                // takes over and clamps.
                if (u >= t.umin && u + int64_t(rows.x1 - rows.x0 - 1) * du <= t.umax &&
                    std::min(v, vlast) >= t.vmin && std::max(v, vlast) <= t.vmax) {
                    size_t at = size_t(v >> 16) * t.stride + size_t(u >> 16);
                    compositeTexelRows(s.row(rows.y0) + rows.x0, s.width, t.texels + at,
                                       t.runs ? t.runs + at : nullptr,
                                       ptrdiff_t(start.vy / 65536) * t.stride, rows.y1 - rows.y0,
                                       rows.x1 - rows.x0, d.tint, additive);
                    return;
                }
            }
            scanConvex(poly.data(), n, rows, [&](int y, int x0, int x1) {
                int64_t u, v;
                start.at(y, x0, u, v);
                uint32_t* dst = s.row(y);
                const uint8_t* mrow = mask ? mask + size_t(y) * s.width : nullptr;
                if (fast) {
                    // Only the two ends need testing: 10 pixels starting at texel 2.5 end at 11.5.
                    // A span that leaves the window goes to texturedSpan() with its sampler
                    // instead.
                    if (inPlace && u >= d.sampler.umin && v >= d.sampler.vmin &&
                        v <= d.sampler.vmax && u + int64_t(x1 - x0 - 1) * du <= d.sampler.umax) {
                        size_t at = size_t(v >> 16) * d.sampler.stride + size_t(u >> 16);
                        compositeTexels(dst + x0, d.sampler.texels + at,
                                        d.sampler.runs ? d.sampler.runs + at : nullptr,
                                        mrow ? mrow + x0 : nullptr, x1 - x0, d.tint, additive);
                        return;
                    }
                    texturedSpan(d.bilinear, dst + x0, mrow ? mrow + x0 : nullptr, x1 - x0, u, v,
                                 du, dv, d.sampler, d.tint, additive);
                    return;
                }
                for (int x = x0; x < x1; ++x, u += du, v += dv) {
                    // Skipped pixels still advance u and v in the loop header, so the texels stay
                    // aligned.
                    if (mrow && !mrow[x]) continue;
                    uint32_t p =
                        d.bilinear ? sample<true>(d.sampler, u, v) : sample<false>(d.sampler, u, v);
                    Rgba src = straight(p);
                    applyEffects(src, d.color, d.effects);
                    dst[x] = blendAny(dst[x], src, d.blend, s.opaque);
                }
            });
        },
        cost);
}

// --- colours

void CpuSink::colorQuad(const Vec2 corners[4], const Color4B colors[4], const BlendFunc& blend) {
    bool allClear = true;
    // All four corners have to be invisible; a gradient that fades out at one corner is still
    // drawn.
    for (int i = 0; i < 4; ++i) allClear = allClear && invisible(colors[i].a, blend);
    if (!stencil_ && allClear) {
        ++stats_.culled;
        return;
    }
    // The corners arrive as bl, br, tl, tr and are reordered to run around the outline. `colors`
    // keeps the incoming order, so colors[2] belongs to poly[3].
    Poly poly = {toPixel(corners[0]), toPixel(corners[1]), toPixel(corners[3]),
                 toPixel(corners[2])};
    drawColored(poly, colors, blend, isAxisRect(poly.data()));
}

void CpuSink::drawColored(const Poly& poly, const Color4B colors[4], const BlendFunc& blend,
                          bool axisRect) {
    const Clip& c = clip();
    IRect box = polygonBounds(poly.data(), 4, c.rect);
    if (box.empty()) {
        ++stats_.culled;
        return;
    }
    const Surface s = target_.surface;
    const bool solid = colors[0] == colors[1] && colors[0] == colors[2] && colors[0] == colors[3];
    // Straight channels as affine functions of the pixel; corners bl, br, tl fit the plane.
    std::array<double, 12> k;
    Fit fit(poly[0], poly[1], poly[3]);
    // A single colour needs no gradient, so only a shaded quad is dropped when the fit fails.
    if (!solid && !fit.ok) return;
    auto channel = [](const Color4B& col, int i) {
        return double(i == 0 ? col.r : i == 1 ? col.g : i == 2 ? col.b : col.a);
    };
    for (int i = 0; i < 4; ++i) {
        if (solid) {
            k[i * 3] = k[i * 3 + 1] = 0;
            k[i * 3 + 2] = channel(colors[0], i);
        } else {
            fit.coeffs(channel(colors[0], i), channel(colors[1], i), channel(colors[2], i),
                       &k[i * 3]);
        }
    }
    auto at = [k](int i, double x, double y) {
        // Clamped because the plane can leave the byte range away from the three corners it was
        // fitted to.
        double v = k[i * 3] * x + k[i * 3 + 1] * y + k[i * 3 + 2];
        return float(v < 0 ? 0 : v > 255 ? 255 : v);
    };

    if (stencil_) {
        Stencil& st = *stencil_;
        uint8_t* mask = st.mask->data();
        // True when the whole shape passes the test, as with a solid alpha of 200 against 0.5, or
        // 127.5. Only then can the shape still count as a plain rectangle; a solid colour that
        // fails sets no pixel but is counted.
        bool full = st.threshold >= 1 || (solid && colors[0].a > st.threshold * 255.0f);
        if (full) {
            fillMask(mask, poly, 4, box);
        } else {
            float limit = st.threshold * 255.0f;
            submit(box, [=](const IRect& rows) {
                scanConvex(poly.data(), 4, rows, [&](int y, int x0, int x1) {
                    uint8_t* row = mask + size_t(y) * s.width;
                    for (int x = x0; x < x1; ++x)
                        if (at(3, x + 0.5, y + 0.5) > limit) row[x] = 255;
                });
            });
        }
        stencilArea(box, axisRect && full);
        return;
    }

    const uint8_t* mask = c.mask;
    const bool over = s.opaque && blend == BlendFunc::alphaBlend();
    if (over && solid) {
        const Color4B& col = colors[0];
        uint32_t premul =
            packRGBA(div255(col.r * col.a), div255(col.g * col.a), div255(col.b * col.a), col.a);
        // A clear still pending means nothing has been recorded since it was set. An opaque,
        // unmasked fill of every pixel would hide it completely, so the frame is filled once
        // instead of twice.
        if (pendingClear_ && !mask && col.a == 255 && box.x0 == 0 && box.y0 == 0 &&
            box.x1 == s.width && box.y1 == s.height && wholePixelRect(poly.data())) {
            pendingClear_ = premul;  // covers the whole frame: the clear is this colour
            return;
        }
        submit(box, [=](const IRect& rows) {
            scanConvex(poly.data(), 4, rows, [&](int y, int x0, int x1) {
                const uint8_t* mrow = mask ? mask + size_t(y) * s.width + x0 : nullptr;
                solidSpan(s.row(y) + x0, mrow, x1 - x0, premul);
            });
        });
        return;
    }
    const BlendFunc bf = blend;
    submit(
        box,
        [=](const IRect& rows) {
            scanConvex(poly.data(), 4, rows, [&](int y, int x0, int x1) {
                uint32_t* row = s.row(y);
                const uint8_t* mrow = mask ? mask + size_t(y) * s.width : nullptr;
                for (int x = x0; x < x1; ++x) {
                    if (mrow && !mrow[x]) continue;
                    double cx = x + 0.5, cy = y + 0.5;
                    float r = at(0, cx, cy), g = at(1, cx, cy), b = at(2, cx, cy),
                          a = at(3, cx, cy);
                    // `at` works in 0..255: the direct path packs premultiplied bytes, while
                    // blendAny() is given straight channels from 0 to 1.
                    if (over) {
                        uint32_t p = packRGBA(premulByte(r, a), premulByte(g, a), premulByte(b, a),
                                              uint32_t(a + 0.5f));
                        row[x] = overOpaque(row[x], p);
                    } else {
                        row[x] = blendAny(row[x], Rgba{r / 255, g / 255, b / 255, a / 255}, bf,
                                          s.opaque);
                    }
                }
            });
        },
        16);
}

// --- clipping

MaskPool::Mask CpuSink::newMask(const IRect& area) {
    // The mask has a byte for every pixel of the surface, but only `area` is zeroed, so the rest
    // must not be read. Zeroing is itself a job, which puts it ahead of the fills that are
    // submitted later.
    const Surface s = target_.surface;
    MaskPool::Mask m = masks_.take(size_t(s.width) * size_t(s.height));
    uint8_t* data = m->data();
    submit(area, [=](const IRect& rows) {
        for (int y = rows.y0; y < rows.y1; ++y)
            std::memset(data + size_t(y) * s.width + rows.x0, 0, size_t(rows.x1 - rows.x0));
    });
    return m;
}

void CpuSink::fillMask(uint8_t* mask, const Poly& poly, int n, const IRect& area) {
    const int width = target_.surface.width;
    submit(area, [=](const IRect& rows) {
        scanConvex(poly.data(), n, rows, [&](int y, int x0, int x1) {
            std::memset(mask + size_t(y) * width + x0, 255, size_t(x1 - x0));
        });
    });
}

// Turns a drawn coverage into the current clip: cut by the clip it nests in.
void CpuSink::pushMask(MaskPool::Mask mask, const IRect& area, bool inverted) {
    const Clip& parent = clip();
    const int width = target_.surface.width;
    // An inverted mask shows what lies outside the shape, so it needs the parent's whole
    // rectangle; a normal one shows nothing beyond `area`.
    IRect rect = inverted ? parent.rect : parent.rect.intersect(area);
    uint8_t* data = mask->data();
    const uint8_t* up = parent.mask;
    submit(rect, [=](const IRect& rows) {
        for (int y = rows.y0; y < rows.y1; ++y) {
            uint8_t* row = data + size_t(y) * width;
            const uint8_t* above = up ? up + size_t(y) * width : nullptr;
            for (int x = rows.x0; x < rows.x1; ++x) {
                // Mask bytes are 0 or 255, so subtracting flips them and the bitwise "and" keeps a
                // pixel only if both clips show it. The result replaces the coverage in place, and
                // later draws need to look at one mask only.
                uint8_t m = inverted ? uint8_t(255 - row[x]) : row[x];
                row[x] = above ? uint8_t(m & above[x]) : m;
            }
        }
    });
    // `data` was taken before the mask is moved in, and `parent` is not used afterwards, as
    // growing the vector may move it.
    clips_.push_back(Clip{rect, data, std::move(mask)});
}

void CpuSink::pushClipQuad(const Vec2 corners[4]) {
    const Clip& parent = clip();
    ++stats_.clips;
    if (stencil_) {  // not nested into stencils: keep the balance only
        clips_.push_back(Clip{parent.rect, parent.mask, nullptr});
        return;
    }
    Poly poly = {toPixel(corners[0]), toPixel(corners[1]), toPixel(corners[3]),
                 toPixel(corners[2])};
    IRect box = polygonBounds(poly.data(), 4, parent.rect);
    // A rectangle only narrows the scissor and borrows the parent's mask, which stays alive
    // because the parent is popped later. An empty box needs no mask either, since nothing can be
    // drawn in it.
    if (isAxisRect(poly.data()) || box.empty()) {
        clips_.push_back(Clip{box, parent.mask, nullptr});
        return;
    }
    MaskPool::Mask m = newMask(parent.rect);
    fillMask(m->data(), poly, 4, box);
    pushMask(std::move(m), box, false);
}

void CpuSink::beginStencil(bool inverted, float alphaThreshold) {
    if (stencil_) {
        // An inner stencil is only counted; its shapes go into the outer mask, and the matching
        // endStencil() counts it off again.
        ++stencilNesting_;
        return;
    }
    Stencil st;
    st.mask = newMask(clip().rect);
    st.inverted = inverted;
    // An infinite or NaN threshold becomes 1, which turns the alpha test off.
    st.threshold = std::isfinite(alphaThreshold) ? std::clamp(alphaThreshold, 0.0f, 1.0f) : 1.0f;
    stencil_ = std::move(st);
}

void CpuSink::stencilArea(const IRect& area, bool axisRect) {
    Stencil& st = *stencil_;
    ++st.prims;
    // Holds only while the stencil consists of one fully covered rectangle; a second shape of any
    // kind ends it for good.
    st.rect = st.rect && axisRect && st.prims == 1;
    if (st.rect) st.rectArea = area;
    st.bounds = st.bounds.unite(area);
}

void CpuSink::endStencil() {
    // Every path from here pushes exactly one clip, nested or unmatched ends included, so that a
    // popClip() for each endStencil() keeps the stack balanced.
    ++stats_.clips;
    if (!stencil_ || stencilNesting_ > 0) {
        if (stencilNesting_ > 0) --stencilNesting_;
        clips_.push_back(Clip{clip().rect, clip().mask, nullptr});
        return;
    }
    Stencil st = std::move(*stencil_);
    stencil_.reset();
    const Clip& parent = clip();
    if (!st.inverted && st.prims == 1 && st.rect) {
        // One plain rectangle: a scissor does it.
        IRect rect = parent.rect.intersect(st.rectArea);
        const uint8_t* up = parent.mask;
        release(std::move(st.mask));
        clips_.push_back(Clip{rect, up, nullptr});
        return;
    }
    // A normal stencil with no shapes hides everything. An inverted one goes on to pushMask(),
    // where its zeroed mask becomes 255 throughout and hides nothing more.
    if (!st.inverted && st.prims == 0) {
        release(std::move(st.mask));
        clips_.push_back(Clip{IRect(), nullptr, nullptr});
        return;
    }
    pushMask(std::move(st.mask), st.bounds, st.inverted);
}

void CpuSink::popClip() {
    // The lowest entry holds the target's own bounds and stays, even if there are more pops than
    // pushes.
    if (clips_.size() <= 1) return;
    // Through release(), because draws recorded under this clip may not have been replayed yet.
    release(std::move(clips_.back().owned));
    clips_.pop_back();
}

}  // namespace kv::cpu
