/*
 * Exercises a process-wide notification center: observers are registered under a target pointer
 * and a name, and a post calls the matching callbacks before it returns. The callbacks append
 * short labels to seen_, so a test reads the order of calls straight from that vector. The center
 * outlives the fixture, so registrations for the three identities are dropped after each test,
 * while the last test leaves its local target to a guard.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/NotificationCenter.h"

using ::testing::ElementsAre;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    // The callbacks capture this, so one left registered would write into a destroyed fixture when
    // a later test posts the same name.
    void TearDown() override {
        for (auto* t : {&a_, &b_, &c_}) center().removeAllObservers(t);
    }
    static kv::NotificationCenter& center() { return kv::NotificationCenter::instance(); }
    // A callback that notes "<who>:<name>".
    kv::NotificationCenter::Callback note(const std::string& who) {
        return [this, who](void*) { seen_.push_back(who); };
    }

    // Only the addresses are used; the values are never read.
    int a_ = 0, b_ = 0, c_ = 0;  // observer identities
    std::vector<std::string> seen_;
};

TEST_F(NotificationCenterTest, ObserversOfANameAreCalledInOrderWithTheObject) {
    int payload = 42;
    void* got = nullptr;
    center().addObserver(&a_, "CASH", note("a"));
    center().addObserver(&b_, "CASH", [&](void* obj) {
        got = obj;
        seen_.push_back("b");
    });
    center().addObserver(&c_, "LEVEL", note("c"));
    EXPECT_FALSE(center().addObserver(&a_, "CASH", note("a again")));  // one per target and name

    center().postNotification("CASH", &payload);
    EXPECT_THAT(seen_, ElementsAre("a", "b"));
    EXPECT_EQ(got, &payload);

    center().removeObserver(&a_, "CASH");
    // b's callback assigns got again here, which is why got is checked before this post.
    center().postNotification("CASH");
    center().postNotification("NOBODY");
    EXPECT_THAT(seen_, ElementsAre("a", "b", "b"));
    EXPECT_TRUE(center().hasObserver(&c_, "LEVEL"));
}

TEST_F(NotificationCenterTest, SenderFilterLetsOnlyThatObjectThrough) {
    int mine = 0, other = 0;
    center().addObserver(&a_, "DONE", note("a"), &mine);
    center().addObserver(&b_, "DONE", note("b"));
    // &other fails a's sender filter, so only b runs, having no filter. The next post matches
    // both, and a comes first because it registered first.
    center().postNotification("DONE", &other);
    center().postNotification("DONE", &mine);
    EXPECT_THAT(seen_, ElementsAre("b", "a", "b"));
}

TEST_F(NotificationCenterTest, ObserversMayRemoveThemselvesAndOthersDuringAPost) {
    // a removes itself; b removes c (later in the same post) and adds a new observer.
    center().addObserver(&a_, "TICK", [this](void*) {
        seen_.push_back("a");
        center().removeObserver(&a_, "TICK");
    });
    // The flag lives inside the stored callback, hence mutable: exchange yields true on the first
    // post and false afterwards. Without it the second post would remove the new c before its turn
    // and "c new" would never appear.
    center().addObserver(&b_, "TICK", [this, first = true](void*) mutable {
        seen_.push_back("b");
        if (!std::exchange(first, false)) return;
        center().removeAllObservers(&c_);
        center().addObserver(&c_, "TICK", note("c new"));
    });
    center().addObserver(&c_, "TICK", note("c old"));

    center().postNotification("TICK");
    EXPECT_THAT(seen_, ElementsAre("a", "b"));  // c removed before its turn; the new c waits

    seen_.clear();
    center().postNotification("TICK");
    EXPECT_THAT(seen_, ElementsAre("b", "c new"));
}

TEST_F(NotificationCenterTest, PostFromACallbackAndGuardedTargets) {
    center().addObserver(&a_, "OUTER", [this](void*) {
        seen_.push_back("outer");
        center().postNotification("INNER");
    });
    {
        int owner = 0;
        // Declared after owner, so it is destroyed first, while owner still exists. Its
        // destruction ends both registrations made for that address.
        kv::ObserverGuard guard(&owner);
        center().addObserver(&owner, "INNER", note("inner"));
        center().addObserver(&owner, "OUTER", note("owner outer"));
        // The post of INNER runs to its end inside a's callback, so "inner" lands between "outer"
        // and "owner outer".
        center().postNotification("OUTER");
    }
    center().postNotification("OUTER");  // the guarded owner is gone and no longer called
    EXPECT_THAT(seen_, ElementsAre("outer", "inner", "owner outer", "outer"));
    EXPECT_EQ(center().removeAllObservers(&a_), 1u);
    EXPECT_EQ(center().observerCount(), 0u);
}

}  // namespace
