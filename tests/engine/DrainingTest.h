#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

namespace kvtest {

// Frees the autoreleased objects a test made, as the end of a frame would.
class DrainingTest : public ::testing::Test {
protected:
    void TearDown() override { kv::AutoreleasePool::instance().drain(); }
};

}  // namespace kvtest
