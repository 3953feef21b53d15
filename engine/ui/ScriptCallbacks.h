#pragma once

#include <type_traits>

#include "engine/base/Ref.h"

namespace kv::ui {

// A widget as a script handler's first argument: its address as `type` (the class name scripts
// see it as) and its reference count.
struct ScriptSender {
    template <class T>
    ScriptSender(T* widget, const char* typeName)
        : address(const_cast<void*>(static_cast<const void*>(widget))),
          ref(const_cast<Ref*>(static_cast<const Ref*>(widget))),
          type(typeName) {
        static_assert(std::is_base_of_v<Ref, std::remove_cv_t<T>>);
    }
    void* address;
    Ref* ref;
    const char* type;
};

// How widgets reach script handlers: the integer handles scripts registered (engine/script
// installs the implementation when the script host starts). Without one, handlers are neither
// called nor released (there is nothing that could have made them).
class ScriptCallbacks {
public:
    virtual ~ScriptCallbacks() = default;
    // handler(sender)
    virtual void call(int handler, const ScriptSender& sender) = 0;
    // handler(sender, event)
    virtual void call(int handler, const ScriptSender& sender, int event) = 0;
    virtual void release(int handler) = 0;

    static void install(ScriptCallbacks* callbacks);
    static ScriptCallbacks* installed();
};

}  // namespace kv::ui
