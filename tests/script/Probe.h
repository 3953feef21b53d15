#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace kvtest {

// A tiny bound class for the binding tests (see bindings/Probe.pkg).
class Probe : public kv::Ref {
public:
    // Autoreleased like every engine create(): unless someone retains it, the next drain of the
    // pool destroys it.
    static Probe* create(int value) { return kv::makeAutoreleased<Probe>(value); }
    static int add(int a, int b) { return a + b; }
    int getValue() const { return value_; }
    void setValue(int v) { value_ = v; }
    std::string describe(const std::string& prefix) const {
        return prefix + std::to_string(value_);
    }
    Probe* self() { return this; }
    int counter = 0;  // a bound variable

    // Placement in a fixed slot, so a test can put a new object where a dead one lived (the
    // allocator would not reuse the address on demand).
    static void* operator new(size_t size);
    static void operator delete(void* p);
    static bool useSlot;

    explicit Probe(int value) : value_(value) {}

private:
    int value_;
};

// Ref is not the first base here, so the pushed address differs from the Ref's.
class Tagged {
public:
    virtual ~Tagged() = default;
    int tag = 7;
};

class MultiProbe : public Tagged, public kv::Ref {
public:
    static MultiProbe* create() { return kv::makeAutoreleased<MultiProbe>(); }
    int getTag() const { return tag; }
};

}  // namespace kvtest
