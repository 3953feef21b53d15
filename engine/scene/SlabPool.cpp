/*
 * Hands out small blocks by size class: from the current chunk first, then from holes in older
 * chunks, then from a new chunk. Each chunk starts with a header that counts its live blocks and
 * heads its free lists. release finds that header from the block's address alone, which works
 * because regions and chunks are aligned to their own size. When a chunk other than the current
 * one loses its last block it goes to a free list, which can in turn let its region be unmapped.
 */
#include "engine/scene/SlabPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/log/Log.h"

namespace kv {

// The header is rounded up so that the first block is aligned: with 8-byte pointers Chunk takes
// 528 bytes, which becomes 576 for an alignment of 64.
SlabPool::SlabPool(size_t align)
    : align_(align < kStep ? kStep : align),
      header_((sizeof(Chunk) + align_ - 1) & ~(align_ - 1)) {}

SlabPool::~SlabPool() {
    trim();
}

// Valid only for blocks cut from a chunk; those above kMaxBlock come from the heap and have no
// header to find.
SlabPool::Chunk* SlabPool::chunkOf(void* block) {
    char* p = static_cast<char*>(block);
    return reinterpret_cast<Chunk*>(p - reinterpret_cast<uintptr_t>(p) % kChunk);
}

void* SlabPool::take(Chunk* chunk, size_t c) {
    FreeBlock* b = chunk->heads[c];
    chunk->heads[c] = b->next;
    ++chunk->live;
    ++live_;
    return b;
}

void* SlabPool::cut(Chunk* chunk, size_t bytes) {
    void* b = reinterpret_cast<char*>(chunk) + chunk->used;
    chunk->used += static_cast<uint32_t>(bytes);
    ++chunk->live;
    ++live_;
    return b;
}

namespace {
char* mapRegion(size_t size) {
    // Twice the size, then the unaligned ends go: a huge page needs an aligned region.
    void* p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        log("SlabPool: cannot map %zu bytes", size);
        std::abort();
    }
    char* start = static_cast<char*>(p);
    // For a start 1 MiB past a 2 MiB boundary, skip is 1 MiB, and the other spare 1 MiB goes from
    // the end.
    const size_t skip = (size - reinterpret_cast<uintptr_t>(start) % size) % size;
    char* base = start + skip;
    if (skip > 0) munmap(start, skip);
    munmap(base + size, size - skip);
#ifdef MADV_HUGEPAGE
    madvise(base, size, MADV_HUGEPAGE);
#endif
    return base;
}
}  // namespace

SlabPool::Region* SlabPool::regionOf(const Chunk* chunk) {
    const auto base = reinterpret_cast<uintptr_t>(chunk) & ~(uintptr_t{kRegion} - 1);
    for (Region& r : regions_)
        if (reinterpret_cast<uintptr_t>(r.base) == base) return &r;
    return nullptr;
}

SlabPool::Chunk* SlabPool::newChunk() {
    if (!free_.empty()) {
        Chunk* chunk = free_.back();
        free_.pop_back();
        ++regionOf(chunk)->inUse;
        return chunk;
    }
    // Only the last region can have uncut chunks, as another is added once it is full.
    if (regions_.empty() || regions_.back().cut == kChunksPerRegion)
        regions_.push_back({mapRegion(kRegion), 0, 0});
    Region& r = regions_.back();
    auto* chunk = new (r.base + size_t{r.cut} * kChunk) Chunk();
    chunk->used = static_cast<uint32_t>(header_);
    ++r.cut;
    ++r.inUse;
    return chunk;
}

void* SlabPool::allocate(size_t size) {
    const size_t bytes = rounded(size == 0 ? 1 : size);
    // release repeats this test, so it must get the same size to tell heap blocks from chunk
    // blocks.
    if (bytes > kMaxBlock) return ::operator new(size);
    const size_t c = classOf(bytes);
    if (current_) {
        if (current_->heads[c]) return take(current_, c);
        if (current_->used + bytes <= kChunk) return cut(current_, bytes);
    }
    // Holes of this size in older chunks before a new chunk.
    std::vector<Chunk*>& partial = partial_[c];
    while (!partial.empty()) {
        Chunk* chunk = partial.back();
        if (chunk->heads[c]) {
            void* b = take(chunk, c);
            if (!chunk->heads[c]) {
                partial.pop_back();
                chunk->listed &= ~(uint64_t{1} << c);
            }
            return b;
        }
        partial.pop_back();  // emptied since it was listed
        chunk->listed &= ~(uint64_t{1} << c);
    }
    // The uncut tail of the old chunk stays unused until that chunk empties and is taken again.
    current_ = newChunk();
    return cut(current_, bytes);
}

void SlabPool::release(void* block, size_t size) {
    if (!block) return;
    const size_t bytes = rounded(size == 0 ? 1 : size);
    if (bytes > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const size_t c = classOf(bytes);
    Chunk* chunk = chunkOf(block);
    --live_;
    if (--chunk->live == 0) {
        emptied(chunk);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = chunk->heads[c];
    chunk->heads[c] = b;
    const uint64_t bit = uint64_t{1} << c;
    // The bit keeps a chunk from being listed twice for a class, even when its entry is stale.
    if (!(chunk->listed & bit)) {
        chunk->listed |= bit;
        partial_[c].push_back(chunk);
    }
}

void SlabPool::emptied(Chunk* chunk) {
    // Its free lists go: what is cut next comes in order from the start. Partial-list entries
    // stay and are skipped while the lists are empty.
    std::fill(std::begin(chunk->heads), std::end(chunk->heads), nullptr);
    chunk->used = static_cast<uint32_t>(header_);
    // The current chunk still counts as in use, so its region stays mapped.
    if (chunk == current_) return;
    free_.push_back(chunk);
    Region* r = regionOf(chunk);
    if (--r->inUse == 0 && regions_.size() > 1) unmap(static_cast<size_t>(r - regions_.data()));
}

void SlabPool::unmap(size_t region) {
    // A copy, since the entry is erased before munmap needs the base.
    const Region r = regions_[region];
    const auto inRegion = [&r](const Chunk* chunk) {
        return reinterpret_cast<const char*>(chunk) >= r.base &&
               reinterpret_cast<const char*>(chunk) < r.base + kRegion;
    };
    // The headers must be read before the memory goes: listed tells which partial lists still
    // point at each chunk.
    for (uint32_t i = 0; i < r.cut; ++i) {
        const auto* chunk = reinterpret_cast<const Chunk*>(r.base + size_t{i} * kChunk);
        for (size_t c = 0; c < kClasses; ++c) {
            if (!(chunk->listed & (uint64_t{1} << c))) continue;
            std::vector<Chunk*>& partial = partial_[c];
            partial.erase(std::remove(partial.begin(), partial.end(), chunk), partial.end());
        }
    }
    free_.erase(std::remove_if(free_.begin(), free_.end(), inRegion), free_.end());
    if (current_ && inRegion(current_)) current_ = nullptr;
    regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(region));
    munmap(r.base, kRegion);
}

void SlabPool::trim() {
    if (current_ && current_->live == 0) {
        // The current chunk counts as in use until it is handed back here.
        free_.push_back(current_);
        --regionOf(current_)->inUse;
        current_ = nullptr;
    }
    // Backwards, because unmap erases the entry and shifts the later ones down.
    for (size_t i = regions_.size(); i-- > 0;)
        if (regions_[i].inUse == 0) unmap(i);
}

}  // namespace kv
