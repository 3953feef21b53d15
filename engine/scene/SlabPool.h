#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

// Memory for the objects a frame walks (nodes, actions). Blocks are cut one after another from
// 64 KiB chunks, so objects made one after another lie one after another, apart from other
// kinds of allocation, and a frame that visits them in about the order they were made reads
// memory in order instead of hopping over the heap.
//
// A freed block is reused for its size class (kStep-byte steps) from its own chunk. A chunk whose
// blocks are all free starts over from its beginning, so a scene built again lies in order
// again. Chunks are cut from 2 MiB regions that the kernel may back with huge pages: a frame
// over thousands of objects then needs a few address translations instead of one per 4 KiB
// page (a miss there costs far more than the cache miss it comes with, above all in a virtual
// machine). A region whose chunks are all free goes back to the system, except the last one.
// Sizes above kMaxBlock go to the heap directly. Main thread only, like the nodes and actions.
class SlabPool {
public:
    static constexpr size_t kChunk = 64 * 1024;
    static constexpr size_t kStep = 16;
    static constexpr size_t kMaxBlock = 1024;
    static constexpr size_t kRegion = 2 * 1024 * 1024;

    // Blocks start on multiples of `align` (a power of two from kStep to 256); sizes are
    // rounded up to it. 64 puts an object's first bytes on one cache line.
    explicit SlabPool(size_t align = kStep);
    ~SlabPool();  // regions still holding blocks stay mapped
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    void* allocate(size_t size);
    // `size` is the size the block was allocated with.
    void release(void* block, size_t size);

    size_t liveBlocks() const { return live_; }
    // Regions mapped.
    size_t regions() const { return regions_.size(); }
    // Gives back every region without blocks in use, the last one included.
    void trim();

private:
    static constexpr size_t kClasses = kMaxBlock / kStep;
    static_assert(kClasses <= 64, "one bit per size class in Chunk::listed");
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        uint32_t live = 0;    // blocks handed out and not released
        uint32_t used = 0;    // bytes cut, header included
        uint64_t listed = 0;  // bit c: the chunk is in partial_[c]
        FreeBlock* heads[kClasses] = {};
    };

    size_t rounded(size_t size) const { return (size + align_ - 1) & ~(align_ - 1); }
    static size_t classOf(size_t rounded) { return rounded / kStep - 1; }
    static Chunk* chunkOf(void* block);
    void* take(Chunk* chunk, size_t c);
    void* cut(Chunk* chunk, size_t bytes);
    struct Region {
        char* base;
        uint32_t cut;    // chunks cut from the start
        uint32_t inUse;  // cut and not among the free chunks
    };
    static constexpr uint32_t kChunksPerRegion = kRegion / kChunk;

    Chunk* newChunk();
    void emptied(Chunk* chunk);
    Region* regionOf(const Chunk* chunk);
    void unmap(size_t region);

    const size_t align_;
    const size_t header_;  // Chunk rounded up to align_
    Chunk* current_ = nullptr;
    std::vector<Chunk*> partial_[kClasses];  // chunks with free blocks of each class (maybe stale)
    std::vector<Chunk*> free_;               // emptied chunks, cut again first
    std::vector<Region> regions_;
    size_t live_ = 0;
};

// Sanitizer builds leave these objects to the heap, whose checks matter more there.
#if defined(__SANITIZE_ADDRESS__)
#define KV_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_SLABS 0
#endif
#endif
#ifndef KV_SLABS
#define KV_SLABS 1
#endif

}  // namespace kv
