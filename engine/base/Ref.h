#pragma once

#include <cstdint>
#include <utility>

namespace kv {

// Intrusive reference counting. An object starts with one reference owned by its creator;
// `autorelease()` hands that reference to the frame's pool, which drops it when drained.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release();
    Ref* autorelease();
    int32_t refCount() const { return refs_; }

    // Called for every object that a script binding has seen, just before it is freed, so the
    // binding can drop its userdata mapping (stale script handles then fail instead of aliasing).
    using DestroyHook = void (*)(Ref*);
    static void setDestroyHook(DestroyHook hook);
    void markScriptVisible() { scriptVisible_ = true; }
    bool isScriptVisible() const { return scriptVisible_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    int32_t refs_ = 1;
    bool scriptVisible_ = false;
};

// Owning smart pointer over Ref objects: retains on copy, releases on reset.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a raw pointer
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator!=(const T* o) const { return p_ != o; }

private:
    T* p_ = nullptr;
};

// Creates an object whose creator reference is already handed to the autorelease pool, the
// usual shape of `create()` functions.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    obj->autorelease();
    return obj;
}

}  // namespace kv
