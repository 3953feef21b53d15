// Actions built from script values: lists of actions, script callbacks and easing kinds.
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/script/bindings/GlueSupport.h"

namespace kv::script {

namespace {

// The actions given as arguments from `first` on, or as one table of actions. False (with `err`
// set) at the first value that is not an action.
bool collectActions(lua_State* L, int first, std::vector<FiniteTimeAction*>* out,
                    tolua_Error* err) {
    // A lone table is read as the list; a table followed by more arguments goes through the
    // per-argument check below instead. For create(a, b), `first` is 2 and `top` is 3, so the last
    // loop takes indices 2 and 3. With nothing after the class, `top` is 1 and the result is true
    // with an empty list.
    const int top = lua_gettop(L);
    if (top == first && lua_istable(L, first) && !lua_isuserdata(L, first)) {
        const int n = static_cast<int>(lua_objlen(L, first));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, first, i);
            const int item = lua_gettop(L);  // the runtime's checks need absolute indices
            // The runtime's type check lets nil pass, so nil is tested separately; a hole within
            // the table's length ends the collection with an error.
            bool ok =
                tolua_isusertype(L, item, "kv::FiniteTimeAction", 0, err) && !lua_isnil(L, item);
            if (ok)
                out->push_back(static_cast<FiniteTimeAction*>(tolua_tousertype(L, item, nullptr)));
            // Popped on each round, so a long list does not fill the stack.
            lua_pop(L, 1);
            if (!ok) {
                // The item has left the stack, so the error points at the table argument, and
                // `array` says that one of its elements is wrong.
                err->index = first;
                err->array = 1;
                err->type = "kv::FiniteTimeAction";
                return false;
            }
        }
        return true;
    }
    for (int i = first; i <= top; ++i) {
        if (!tolua_isusertype(L, i, "kv::FiniteTimeAction", 0, err) || lua_isnil(L, i)) {
            err->index = i;
            err->array = 0;
            err->type = "kv::FiniteTimeAction";
            return false;
        }
        out->push_back(static_cast<FiniteTimeAction*>(tolua_tousertype(L, i, nullptr)));
    }
    return true;
}

// A userdata whose native object was destroyed keeps its type but holds a null pointer (see
// ScriptHost::dropAddress), so it passes collectActions and shows up here as null.
bool anyDead(const std::vector<FiniteTimeAction*>& actions) {
    for (auto* a : actions) {
        if (!a) return true;
    }
    return false;
}

// kv.Sequence:create(a, b, ...) or kv.Sequence:create({a, b, ...}); the same for kv.Spawn.
template <class T>
int createFromActions(lua_State* L, const char* type) {
    tolua_Error err;
    std::vector<FiniteTimeAction*> actions;
    // Argument 1 is the class table from the colon call, hence the actions start at 2.
    if (!tolua_isusertable(L, 1, type, 0, &err) || !collectActions(L, 2, &actions, &err))
        return argumentError(L, "create", &err);
    if (anyDead(actions)) return luaL_error(L, "invalid action in function 'create'");
    push(L, T::create(actions), type);
    return 1;
}

int sequenceCreate(lua_State* L) {
    return createFromActions<Sequence>(L, "kv::Sequence");
}

int spawnCreate(lua_State* L) {
    return createFromActions<Spawn>(L, "kv::Spawn");
}

// kv.CallFunc:create(fn): fn() when the action runs.
int callFuncCreate(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "kv::CallFunc", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "create", &err);
    // The lambda captures the holder, not the bare handle: the function must stay registered after
    // this call returns, for as long as the action keeps its callback.
    HandlerPtr h = holdHandler(L, 2);
    push(L, CallFunc::create([h] { ScriptHost::instance().handlers().call(h->handle()); }),
         "kv::CallFunc");
    return 1;
}

// kv.CallFuncN:create(fn): fn(node) with the node that runs the action.
int callFuncNCreate(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "kv::CallFuncN", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "create", &err);
    HandlerPtr h = holdHandler(L, 2);
    // ScriptObject uses the name given here and does not consult scriptTypeName(), unlike push().
    push(L, CallFuncN::create([h](Node* node) {
             ScriptHost::instance().handlers().call(h->handle(), ScriptObject(node, "kv::Node"));
         }),
         "kv::CallFuncN");
    return 1;
}

// The kind is a template parameter, so one body yields a separate plain lua_CFunction per kind,
// with no upvalue to carry it.
template <EaseRate::Kind kind>
int easeCreate(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "kv::EaseRate", 0, &err) ||
        !tolua_isusertype(L, 2, "kv::FiniteTimeAction", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        return argumentError(L, "create", &err);
    auto* inner = static_cast<FiniteTimeAction*>(tolua_tousertype(L, 2, nullptr));
    // Both nil, which the type check accepts, and a destroyed action give a null pointer and stop
    // here.
    if (!inner) return luaL_error(L, "invalid action in function 'create'");
    push(L, EaseRate::create(kind, inner, static_cast<float>(lua_tonumber(L, 3))), "kv::EaseRate");
    return 1;
}

}  // namespace

// setMethod looks each class up by its registered name and writes into its metatable, so the
// generated module must be open before this runs.
void openActionGlue(lua_State* L) {
    setMethod(L, "kv::Sequence", "create", sequenceCreate);
    setMethod(L, "kv::Spawn", "create", spawnCreate);
    setMethod(L, "kv::CallFunc", "create", callFuncCreate);
    setMethod(L, "kv::CallFuncN", "create", callFuncNCreate);
    // kv.EaseRate:createIn(action, rate), createOut, createInOut
    setMethod(L, "kv::EaseRate", "createIn", easeCreate<EaseRate::Kind::In>);
    setMethod(L, "kv::EaseRate", "createOut", easeCreate<EaseRate::Kind::Out>);
    setMethod(L, "kv::EaseRate", "createInOut", easeCreate<EaseRate::Kind::InOut>);
}

}  // namespace kv::script
