#pragma once

#include <type_traits>
#include <utility>

#include "engine/base/Ref.h"

struct lua_State;

namespace kv::script {

// Pushes a native object as typed userdata. The runtime keeps one userdata per address; for
// reference-counted objects the host also drops that mapping when the object is destroyed, so a
// script that still holds it gets "invalid 'self'" instead of a dangling pointer. A type that no
// binding registered is logged and pushed as nil. `fallbackType` is tried when `type` is not
// registered (a dynamic type name whose class has no binding).
void pushPlain(lua_State* L, void* address, const char* type);

// Lets a static operation be called on its class table with a dot as well as a colon
// (`CLoginMgr.GetInst()` and `CLoginMgr:GetInst()`): the generated code expects the class table
// as argument 1, so it is put there when the caller left it out. Inserted into every generated
// static function by the binding build step.
void acceptStaticCallWithoutClass(lua_State* L, const char* type);
void pushRef(lua_State* L, Ref* ref, void* address, const char* type,
             const char* fallbackType = nullptr);

// Classes that name their own script type (`const char* scriptTypeName() const`, virtual) are
// pushed as what they are rather than as the declared type.
template <class T, class = void>
struct HasScriptTypeName : std::false_type {};
template <class T>
struct HasScriptTypeName<T, std::void_t<decltype(std::declval<const T&>().scriptTypeName())>>
    : std::true_type {};

// Used by the generated bindings for every object they push (the generator is told so); `T` is
// the declared type, so the cast back from `address` is exact.
template <class T>
void pushObject(lua_State* L, void* address, const char* type) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Ref, Plain>) {
        if (address) {
            Plain* obj = static_cast<Plain*>(address);
            if constexpr (HasScriptTypeName<Plain>::value) {
                pushRef(L, obj, address, obj->scriptTypeName(), type);
            } else {
                pushRef(L, obj, address, type);
            }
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
    // An object already taken apart: its address as `typeName` and its reference count.
    ScriptObject(void* address, Ref* ref, const char* typeName)
        : address(address), ref(ref), type(typeName) {}
    void* address = nullptr;
    Ref* ref = nullptr;
    const char* type = nullptr;
};

void pushObject(lua_State* L, const ScriptObject& obj);

}  // namespace kv::script
