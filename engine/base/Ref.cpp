#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace kv {

namespace {
Ref::DestroyHook g_destroyHook = nullptr;
}

void Ref::setDestroyHook(DestroyHook hook) {
    g_destroyHook = hook;
}

Ref::~Ref() {
    if (scriptVisible_ && g_destroyHook) g_destroyHook(this);
}

void Ref::release() {
    assert(refs_ > 0 && "release of a freed object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* obj : batch) obj->release();
    // The next frame refills the same storage instead of growing a new one from nothing
    // (unless a spike made it huge). Objects added while draining stay queued, in order.
    constexpr size_t kKeptCapacity = 1 << 16;
    if (batch.capacity() <= kKeptCapacity && batch.capacity() > objects_.capacity()) {
        batch.assign(objects_.begin(), objects_.end());
        objects_.swap(batch);
    }
}

}  // namespace kv
