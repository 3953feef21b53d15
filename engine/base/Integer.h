#pragma once

#include "engine/base/Ref.h"

namespace kv {

// A number boxed as a reference-counted object, for callbacks that take an object argument.
class Integer : public Ref {
public:
    static Integer* create(int value) { return makeAutoreleased<Integer>(value); }
    explicit Integer(int value) : value_(value) {}
    int getValue() const { return value_; }

private:
    int value_;
};

}  // namespace kv
