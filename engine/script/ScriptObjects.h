#pragma once

#include <type_traits>

#include "engine/base/Ref.h"

struct lua_State;

namespace kv::script {

// Pushes a native object as typed userdata. The runtime keeps one userdata per address; for
// reference-counted objects the host also drops that mapping when the object is destroyed, so a
// script that still holds it gets "invalid 'self'" instead of a dangling pointer.
void pushPlain(lua_State* L, void* address, const char* type);
void pushRef(lua_State* L, Ref* ref, void* address, const char* type);

// Used by the generated bindings for every object they push (the generator is told so); `T` is
// the declared type, so the cast back from `address` is exact.
template <class T>
void pushObject(lua_State* L, void* address, const char* type) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Ref, Plain>) {
        if (address) {
            Plain* obj = static_cast<Plain*>(address);
            pushRef(L, obj, address, type);
            return;
        }
    }
    pushPlain(L, address, type);
}

// Native code pushing an object of its own: `push(L, node, "kv::Node")`.
template <class T>
void push(lua_State* L, T* obj, const char* type) {
    pushObject<T>(L, const_cast<void*>(static_cast<const void*>(obj)), type);
}

// A typed native object passed as a handler argument.
struct ScriptObject {
    template <class T>
    ScriptObject(T* obj, const char* typeName)
        : address(const_cast<void*>(static_cast<const void*>(obj))), type(typeName) {
        if constexpr (std::is_base_of_v<Ref, std::remove_cv_t<T>>)
            ref = const_cast<Ref*>(static_cast<const Ref*>(obj));
    }
    void* address = nullptr;
    Ref* ref = nullptr;
    const char* type = nullptr;
};

void pushObject(lua_State* L, const ScriptObject& obj);

}  // namespace kv::script
