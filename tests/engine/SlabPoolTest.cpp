/*
 * Checks a pool that cuts blocks of up to kMaxBlock bytes from larger regions and leaves bigger
 * ones to the heap. Every test builds its own pool, so block and region counts start at zero, and
 * gives its blocks back with a size of the class they were made for. The tests look at plain
 * addresses: spacing, reuse, order after a chunk empties and, under random load, overlap and
 * contents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/scene/SlabPool.h"

namespace {

using kv::SlabPool;

uintptr_t addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(SlabPoolTest, BlocksMadeInARowLieInARowOnTheirAlignment) {
    struct Case {
        // step is the size rounded up to a multiple of align: 24 on 16 gives 32, 100 on 64 gives
        // 128, and 8 on 64 still takes 64.
        size_t align, size, step;
    } cases[] = {{16, 24, 32}, {16, 80, 80}, {64, 192, 192}, {64, 100, 128}, {64, 8, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.align << " size " << c.size);
        SlabPool pool(c.align);
        std::vector<void*> blocks;
        blocks.reserve(50);
        for (int i = 0; i < 50; ++i) blocks.push_back(pool.allocate(c.size));
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(addr(blocks[i]) % c.align, 0u);
            if (i > 0) EXPECT_EQ(addr(blocks[i]) - addr(blocks[i - 1]), c.step);
        }
        EXPECT_EQ(pool.liveBlocks(), 50u);
        for (void* b : blocks) pool.release(b, c.size);
        EXPECT_EQ(pool.liveBlocks(), 0u);
    }
}

TEST(SlabPoolTest, FreedBlocksComeBackForTheirSizeClassOnly) {
    SlabPool pool;
    void* keep = pool.allocate(48);  // holds the chunk, so it does not start over
    void* a = pool.allocate(300);
    pool.release(a, 300);
    // 200 falls in a smaller class than 300, so the freed block must stay unused although it is
    // large enough.
    void* other = pool.allocate(200);
    EXPECT_NE(other, a);
    EXPECT_EQ(pool.allocate(289), a);  // 289..304 share the 304-byte class
    pool.release(a, 289);
    pool.release(other, 200);
    pool.release(keep, 48);
    EXPECT_EQ(pool.liveBlocks(), 0u);
}

TEST(SlabPoolTest, AnEmptiedChunkStartsOverInOrder) {
    SlabPool pool(64);
    std::vector<void*> first;
    first.reserve(200);
    for (int i = 0; i < 200; ++i) first.push_back(pool.allocate(192));
    // Freed out of order, as a torn-down scene frees its nodes.
    std::vector<void*> order = first;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (void* b : order) pool.release(b, 192);
    std::vector<void*> again;
    again.reserve(200);
    for (int i = 0; i < 200; ++i) again.push_back(pool.allocate(192));
    EXPECT_EQ(again.front(), first.front());
    for (size_t i = 1; i < again.size(); ++i)
        if (addr(again[i]) < addr(again[i - 1])) ADD_FAILURE() << "block " << i << " out of order";
    for (void* b : again) pool.release(b, 192);
}

// Random sizes made and freed in random order over several chunks and regions: live blocks
// never overlap, keep what was written into them, and holes left in older chunks are filled
// again, also after such a chunk emptied and started over.
TEST(SlabPoolTest, LiveBlocksNeverOverlapUnderChurn) {
    SlabPool pool(16);
    std::mt19937 rng(11);
    struct Live {
        void* block;
        size_t size;
        unsigned char fill;
    };
    // Keyed by start address, so a new block needs comparing only with its two neighbours.
    std::map<uintptr_t, Live> live;
    auto check = [](const Live& l) {
        const auto* p = static_cast<const unsigned char*>(l.block);
        for (size_t k = 0; k < l.size; ++k)
            if (p[k] != l.fill) return false;
        return true;
    };
    auto make = [&] {
        // Sizes run from 1 to kMaxBlock, so no block goes to the heap, where liveBlocks would not
        // count it.
        const size_t size = 1 + rng() % SlabPool::kMaxBlock;
        void* p = pool.allocate(size);
        ASSERT_EQ(addr(p) % 16, 0u);
        // An address handed out twice is caught here as well: next then starts at p itself, and
        // size is at least 1.
        auto next = live.lower_bound(addr(p));
        if (next != live.end()) ASSERT_LE(addr(p) + size, next->first) << "overlaps the next";
        if (next != live.begin()) {
            auto prev = std::prev(next);
            ASSERT_LE(prev->first + prev->second.size, addr(p)) << "overlaps the previous";
        }
        const auto fill = static_cast<unsigned char>(rng());
        std::memset(p, fill, size);
        live[addr(p)] = {p, size, fill};
    };
    auto drop = [&] {
        auto it = live.begin();
        std::advance(it, static_cast<long>(rng() % live.size()));
        // The contents are compared before the release, as the pool may reuse the memory
        // afterwards.
        ASSERT_TRUE(check(it->second)) << "block changed while live";
        pool.release(it->second.block, it->second.size);
        live.erase(it);
    };
    for (int round = 0; round < 3; ++round) {
        // About one drop follows three makes, so a round adds some 4000 blocks before it is cut
        // back to 100; the holes around those survivors are there for the next round to fill.
        for (int i = 0; i < 6000; ++i) {
            make();
            if (rng() % 3 == 0) drop();
        }
        EXPECT_GT(pool.regions(), 1u);
        while (live.size() > 100) drop();
        EXPECT_EQ(pool.liveBlocks(), live.size());
    }
    while (!live.empty()) drop();
    EXPECT_EQ(pool.liveBlocks(), 0u);
    EXPECT_EQ(pool.regions(), 1u);  // emptied regions went back, the last one stays
    pool.trim();
    EXPECT_EQ(pool.regions(), 0u);
}

TEST(SlabPoolTest, LargeBlocksGoToTheHeap) {
    SlabPool pool;
    // One byte over the limit takes the heap path: no region appears and the block is not counted.
    void* big = pool.allocate(SlabPool::kMaxBlock + 1);
    std::memset(big, 1, SlabPool::kMaxBlock + 1);
    EXPECT_EQ(pool.regions(), 0u);
    EXPECT_EQ(pool.liveBlocks(), 0u);
    pool.release(big, SlabPool::kMaxBlock + 1);
    pool.release(nullptr, 64);
    EXPECT_EQ(pool.regions(), 0u);
}

}  // namespace
