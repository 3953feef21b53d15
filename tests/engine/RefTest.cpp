/*
 * Checks object lifetime under reference counting, where the autorelease pool gives up its
 * reference at drain() and RefPtr copies hold their own. Deaths are counted in an int that
 * outlives the objects.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

struct Tracked : kv::Ref {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

TEST(RefTest, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = kv::makeAutoreleased<Tracked>(&deaths);
    kv::makeAutoreleased<Tracked>(&deaths);
    kept->retain();
    // The pool's reference was the second object's only one, while kept also has the one from
    // retain().
    kv::AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->refCount(), 1);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(RefTest, RefPtrReleasesOnResetAndKeepsCopiesAlive) {
    int deaths = 0;
    kv::RefPtr<Tracked> a(kv::makeAutoreleased<Tracked>(&deaths));
    kv::AutoreleasePool::instance().drain();
    kv::RefPtr<Tracked> b = a;
    a.reset();
    EXPECT_EQ(deaths, 0);
    b.reset();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
