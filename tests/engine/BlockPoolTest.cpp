/*
 * Checks which freed blocks the pool keeps and hands out again, and which it lets go. The pool is
 * one shared instance, so the fixture trims it before and after each test and the kept counts
 * start from zero. The caller passes the size again on release, and that size picks the class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/BlockPool.h"

namespace {

using kv::BlockPool;

class BlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override { pool().trim(); }
    void TearDown() override { pool().trim(); }
    static BlockPool& pool() { return BlockPool::instance(); }
};

TEST_F(BlockPoolTest, FreedBlocksComeBackForTheirSizeClassOnly) {
    void* a = pool().allocate(300);
    std::memset(a, 0xAB, 300);
    pool().release(a, 300);
    EXPECT_EQ(pool().keptBlocks(), 1u);
    void* other = pool().allocate(200);  // another class: a fresh block
    EXPECT_NE(other, a);
    EXPECT_EQ(pool().allocate(289), a);  // 289..304 share the 304-byte class
    EXPECT_EQ(pool().keptBlocks(), 0u);
    // A block has the full size of its class, so all 304 bytes can be written although 289 were
    // asked for.
    std::memset(a, 0xCD, 304);
    pool().release(a, 289);
    pool().release(other, 200);
    EXPECT_EQ(pool().keptBlocks(), 2u);
}

TEST_F(BlockPoolTest, LargeBlocksAndOverflowGoToTheHeap) {
    void* big = pool().allocate(BlockPool::kMaxBlock + 1);
    pool().release(big, BlockPool::kMaxBlock + 1);
    EXPECT_EQ(pool().keptBlocks(), 0u);

    std::vector<void*> blocks;
    // Three more than the pool keeps, all of one class.
    for (size_t i = 0; i < BlockPool::kMaxKept + 3; ++i) blocks.push_back(pool().allocate(64));
    for (void* b : blocks) pool().release(b, 64);
    EXPECT_EQ(pool().keptBlocks(), BlockPool::kMaxKept);
    pool().trim();
    EXPECT_EQ(pool().keptBlocks(), 0u);
    pool().release(nullptr, 64);
    EXPECT_EQ(pool().keptBlocks(), 0u);
}

}  // namespace
