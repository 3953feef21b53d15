#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

// Memory for objects that are made and dropped by the hundreds whenever a panel opens or
// closes (scene nodes). A freed block waits in the free list of its size class (16-byte steps
// up to kMaxBlock) and is handed out again before the heap is asked, which spares the heap's
// splitting and merging of chunks. Larger sizes go to the heap directly, and each list keeps at
// most kMaxKept blocks (the rest go back to the heap). Main thread only, like the nodes.
class BlockPool {
public:
    static BlockPool& instance();

    static constexpr size_t kStep = 16;
    static constexpr size_t kMaxBlock = 1024;
    static constexpr size_t kMaxKept = 1024;

    void* allocate(size_t size);
    // `size` is the size the block was allocated with.
    void release(void* block, size_t size);
    // Blocks waiting for reuse, over all classes.
    size_t keptBlocks() const;
    // Gives every waiting block back to the heap.
    void trim();

private:
    static constexpr size_t kClasses = kMaxBlock / kStep;
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t classOf(size_t size) { return (size + kStep - 1) / kStep - 1; }

    FreeBlock* heads_[kClasses] = {};
    uint32_t counts_[kClasses] = {};
};

}  // namespace kv
