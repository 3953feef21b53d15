/*
 * Recycles small blocks through one singly linked free list per size class, with the link stored
 * inside the waiting block itself. The size passed to release picks the list, so it must be the
 * size given to allocate, or a block could later be handed out for a request it is too small for.
 */
#include "engine/base/BlockPool.h"

#include <new>

namespace kv {

BlockPool& BlockPool::instance() {
    // Never destroyed: nodes held by other process-wide objects are freed during exit.
    static BlockPool* pool = new BlockPool();
    return *pool;
}

void* BlockPool::allocate(size_t size) {
    if (size == 0 || size > kMaxBlock) return ::operator new(size);
    size_t c = classOf(size);
    if (FreeBlock* b = heads_[c]) {
        heads_[c] = b->next;
        --counts_[c];
        return b;
    }
    // Allocates the full class size so the block fits later requests of that class: 20 bytes fall
    // in class 1 and get 32.
    return ::operator new((c + 1) * kStep);
}

void BlockPool::release(void* block, size_t size) {
    if (!block) return;
    if (size == 0 || size > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    size_t c = classOf(size);
    if (counts_[c] >= kMaxKept) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = heads_[c];
    heads_[c] = b;
    ++counts_[c];
}

size_t BlockPool::keptBlocks() const {
    size_t n = 0;
    for (uint32_t count : counts_) n += count;
    return n;
}

void BlockPool::trim() {
    for (size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* b = heads_[c]) {
            heads_[c] = b->next;
            ::operator delete(b);
        }
        counts_[c] = 0;
    }
}

}  // namespace kv
