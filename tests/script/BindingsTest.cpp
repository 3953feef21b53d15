/*
 * Runs small Lua scripts against the bound Probe, MultiProbe and file system classes and checks
 * what the scripts see. Scripts leave their results in globals, which the C++ side reads back as
 * text; expected failures are caught with pcall and their message is kept in a global. Objects
 * made by create() belong to the autorelease pool, so draining it is how a test kills an object
 * that Lua still refers to. The tests cover calls and lookup first, then argument checks, object
 * lifetime, handlers and the engine's own bindings.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "tests/script/Probe.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/TempDir.h"
#include "tolua_kvtest.h"

namespace {

using kvtest::ScriptTest;

// Adds the kvtest bindings to the script host that the base fixture provides.
class BindingsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The base SetUp has to run first, since the bindings are opened on its host. A fatal
        // failure here makes the test framework skip the test body.
        ASSERT_TRUE(host().openBindings(tolua_kvtest_open, "kvtest"));
    }
    void TearDown() override {
        // Objects still waiting in the pool are released before the base fixture is torn down.
        // useSlot is static, so leaving it set would put the probes of later tests in the one
        // shared slot.
        kv::AutoreleasePool::instance().drain();
        kvtest::Probe::useSlot = false;
        ScriptTest::TearDown();
    }
    // Runs `code` (which must set the global `err`) and returns `err`.
    std::string errorOf(const std::string& code) {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The chunk
        // itself must succeed: the error under test is caught by the pcall inside it.
        EXPECT_TRUE(host().executeString(code));
        return global("err");
    }
    static void drain() { kv::AutoreleasePool::instance().drain(); }
};

TEST_F(BindingsTest, StaticAndMemberCallsAndObjectIdentity) {
    // The value goes from 4 to 5, so describe('v') gives "v5". select('#', ...) counts the results
    // of the call, and booleans pass through tostring because the checks compare text.
    ASSERT_TRUE(host().executeString(R"(
        sum = kvtest.Probe:add(2, 3)
        p = kvtest.Probe:create(4)
        p:setValue(p:getValue() + 1)
        text = p:describe('v')
        -- string arguments are inputs only: one result, so nested calls see one value
        results = select('#', p:describe('v'))
        same = tostring(rawequal(p:self(), p))
        refs = p:refCount()
    )"));
    EXPECT_EQ(global("sum"), "5");
    EXPECT_EQ(global("text"), "v5");
    EXPECT_EQ(global("results"), "1");
    EXPECT_EQ(global("same"), "true");
    // Only the creation reference is counted: being held by a Lua variable does not retain the
    // object.
    EXPECT_EQ(global("refs"), "1");

    // Native code pushing the same object gets the same userdata.
    lua_getglobal(L(), "p");
    // The userdata holds a pointer to the object, not the object itself, so its block is read as a
    // void* first.
    auto* probe = static_cast<kvtest::Probe*>(*static_cast<void**>(lua_touserdata(L(), -1)));
    kv::script::push(L(), probe, "kvtest::Probe");
    // The freshly pushed object is at -1 and p at -2; raw equality means they are one userdata,
    // not two that wrap the same pointer.
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    lua_settop(L(), 0);
    EXPECT_TRUE(probe->isScriptVisible());
}

// Scripts call static operations on the class table with a dot or with a colon.
TEST_F(BindingsTest, StaticCallsWorkWithDotAndColon) {
    // With a colon Lua passes the class table as an extra first argument, with a dot it does not.
    // Both forms must still give the same sum, and a dotted create() must return a usable object.
    ASSERT_TRUE(host().executeString(R"(
        dot = kvtest.Probe.add(2, 3)
        colon = kvtest.Probe:add(2, 3)
        made = kvtest.Probe.create(7):getValue()
        abs = tostring(kv.FileSystem.isAbsolute('/x'))
        _, err = pcall(function() return kvtest.Probe.add(1, 'x') end)
    )"));
    EXPECT_EQ(global("dot"), "5");
    EXPECT_EQ(global("colon"), "5");
    EXPECT_EQ(global("made"), "7");
    EXPECT_EQ(global("abs"), "true");
    // Arguments are numbered as if the class table had been passed: 'x' is the second argument of
    // the dotted call but is reported as #3.
    EXPECT_NE(global("err").find("error in function 'add'.\n     argument #3 is 'string'"),
              std::string::npos)
        << global("err");
}

// Member lookup: per-object fields (the peer) shadow the class, variables and base-class
// methods resolve, unknown names give nil.
TEST_F(BindingsTest, MemberLookupOrder) {
    // p and q are of the same class, and functions and fields are stored on p only. What q returns
    // shows that these stay with the one object and do not reach the class.
    ASSERT_TRUE(host().executeString(R"(
        p = kvtest.Probe:create(3)
        q = kvtest.Probe:create(4)
        p.counter = 9
        counter = p.counter
        p.getValue = function() return 'shadowed' end
        shadowed, plain = p:getValue(), q:getValue()
        p.extra = 'mine'
        extra, other = p.extra, tostring(q.extra)
        missing = tostring(p.noSuchMember)
        refs = q:refCount()
    )"));
    EXPECT_EQ(global("counter"), "9");
    EXPECT_EQ(global("shadowed"), "shadowed");
    EXPECT_EQ(global("plain"), "4");
    EXPECT_EQ(global("extra"), "mine");
    EXPECT_EQ(global("other"), "nil");
    EXPECT_EQ(global("missing"), "nil");
    EXPECT_EQ(global("refs"), "1");
}

// Every way of giving an object a peer makes the peer shadow the class, also after the lookup
// ran hot (compiled) on objects without one.
TEST_F(BindingsTest, PeersShadowTheClassHoweverTheyAreGiven) {
    // warm() calls getValue 300 times, enough to make the lookup hot, and returns the last answer.
    // All four objects go through it before any has a peer; then a, b and c get one in three
    // different ways, while d stays bare as the control.
    ASSERT_TRUE(host().executeString(R"(
        local function warm(o) local v; for i = 1, 300 do v = o:getValue() end; return v end
        local a, b, c, d = kvtest.Probe:create(1), kvtest.Probe:create(2),
                           kvtest.Probe:create(3), kvtest.Probe:create(4)
        warm(a); warm(b); warm(c); warm(d)
        tolua.setpeer(a, {getValue = function() return 'setpeer' end})
        debug.setfenv(b, {getValue = function() return 'setfenv' end})
        c.getValue = function() return 'store' end
        results = table.concat({warm(a), warm(b), warm(c), warm(d)}, ',')
        -- a peer read through its own metatable, a peer replaced, a peer removed
        tolua.setpeer(d, setmetatable({}, {__index = {getValue = function() return 'meta' end}}))
        local after = {warm(d)}
        tolua.setpeer(a, {getValue = function() return 'second' end})
        after[#after + 1] = warm(a)
        tolua.setpeer(a, nil)
        after[#after + 1] = warm(a)
        afterwards = table.concat(after, ",")
    )"));
    // d has no peer yet, so it still answers with its own value, 4.
    EXPECT_EQ(global("results"), "setpeer,setfenv,store,4");
    // d now finds getValue through its peer's metatable. a first answers from its second peer and,
    // once the peer is set to nil, from the class again, with the value 1 it was created with.
    EXPECT_EQ(global("afterwards"), "meta,second,1");
}

// Members are read live: methods added, replaced or removed on a class or a base class after
// the lookup ran hot are seen at once, in the runtime's order.
TEST_F(BindingsTest, ClassChangesAreSeenAtOnce) {
    // Each step changes a class table and then asks again through warm(), which turns a failed
    // call into 'error'. rawset writes to the class table without running a metamethod. The bound
    // getValue is kept in a local so that it can be put back after being replaced.
    ASSERT_TRUE(host().executeString(R"(
        local p = kvtest.Probe:create(5)
        local function warm(name)
            local ok, v
            for i = 1, 300 do ok, v = pcall(function() return p[name](p) end) end
            return ok and tostring(v) or 'error'
        end
        local seen = {warm('refCount'), warm('extra')}
        function kv.Ref:extra() return 'base' end
        seen[#seen + 1] = warm('extra')
        rawset(kvtest.Probe, 'extra', function() return 'class' end)
        seen[#seen + 1] = warm('extra')
        rawset(kvtest.Probe, 'extra', nil)
        seen[#seen + 1] = warm('extra')
        local bound = kvtest.Probe.getValue
        kvtest.Probe.getValue = function() return 'replaced' end
        seen[#seen + 1] = warm('getValue')
        kvtest.Probe.getValue = bound
        seen[#seen + 1] = warm('getValue')
        seen[#seen + 1] = tostring(p.counter) .. '/' .. tostring(p.noSuchMember)
        seen[#seen + 1] = tostring(p[1])
        results = table.concat(seen, ',')
    )"));
    // In order: refCount gives 1, and extra is missing, then found on the base, hidden by the
    // class, and found on the base again once the class entry is removed. getValue is replaced and
    // then restored to 5. The last two entries read the variable counter, an unknown name and an
    // integer key.
    EXPECT_EQ(global("results"), "1,error,base,class,base,replaced,5,0/nil,nil");
}

// Argument checks remember what passed; what did not pass keeps failing with the standard text,
// whichever order the calls come in.
TEST_F(BindingsTest, RememberedChecksKeepTheirAnswers) {
    // Each round adds seven answers in the same order. The second round repeats calls that have
    // already passed or failed, so a remembered pass that leaked to another type, or a failure
    // that was later let through, would show there.
    ASSERT_TRUE(host().executeString(R"(
        p = kvtest.Probe:create(1)
        m = kvtest.MultiProbe:create()
        local function try(f) local ok, e = pcall(f); return ok and 'ok' or e end
        seen = {}
        for round = 1, 2 do
            assert(m:getTag() == 7)
            seen[#seen + 1] = try(function() return p:getValue() end)
            seen[#seen + 1] = try(function() return p.getValue(m) end)
            seen[#seen + 1] = try(function() return p:refCount() end)
            seen[#seen + 1] = try(function() return kv.Ref.refCount(m) end)
            seen[#seen + 1] = try(function() return kv.Ref.refCount(kvtest.Probe) end)
            seen[#seen + 1] = try(function() return kvtest.Probe.add(1, 2) end)
            seen[#seen + 1] = try(function() return kvtest.Probe.add(kvtest.MultiProbe, 1, 2) end)
        end
    )"));
    lua_getglobal(L(), "seen");
    std::vector<std::string> seen;
    // Lua arrays start at 1. Each string is copied and popped before the next step, so the table
    // is back at -1 whenever it is indexed.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L(), -1)); ++i) {
        lua_rawgeti(L(), -1, i);
        seen.emplace_back(lua_tostring(L(), -1));
        lua_pop(L(), 1);
    }
    lua_pop(L(), 1);
    // This has to be fatal, since the loop below indexes all 14 entries.
    ASSERT_EQ(seen.size(), 14u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Round 0 reads entries 0 to 6 and round 1 entries 7 to 13.
        const std::string* s = &seen[round * 7];
        EXPECT_EQ(s[0], "ok");
        EXPECT_NE(s[1].find("argument #1 is 'kvtest::MultiProbe'; 'kvtest::Probe' expected"),
                  std::string::npos)
            << s[1];
        EXPECT_EQ(s[2], "ok");  // a base-class method on a derived object
        // MultiProbe does derive from kv::Ref in C++, but Ref is not its first base. The address
        // pushed for it is not that of its Ref, so the call must be refused.
        EXPECT_NE(s[3].find("argument #1 is 'kvtest::MultiProbe'; 'kv::Ref' expected"),
                  std::string::npos)
            << s[3];
        // A class table is not an object, so it is no valid self for a member call.
        EXPECT_NE(s[4].find("error in function 'refCount'"), std::string::npos) << s[4];
        EXPECT_EQ(s[5], "ok");
        // The leading class table is accepted for Probe's own static calls, but another class's
        // table is not.
        EXPECT_NE(s[6].find("error in function 'add'"), std::string::npos) << s[6];
    }
}

// Both objects are called once while alive, so the failures below come from their destruction and
// not from a bad binding.
TEST_F(BindingsTest, DestroyedObjectRaisesInvalidSelf) {
    ASSERT_TRUE(host().executeString(R"(
        p = kvtest.Probe:create(5)
        p.note = 'peer data'
        m = kvtest.MultiProbe:create()
        assert(p:getValue() == 5 and m:getTag() == 7)
    )"));
    drain();  // both objects die: nothing retained them
    EXPECT_NE(errorOf("_, err = pcall(function() return p:getValue() end)")
                  .find("invalid 'self' in function 'getValue'"),
              std::string::npos);
    // Ref is not the first base of MultiProbe: its pushed address is dropped as well.
    EXPECT_NE(errorOf("_, err = pcall(function() return m:getTag() end)")
                  .find("invalid 'self' in function 'getTag'"),
              std::string::npos);
    // The peer goes with the object: reading a field of a dead object gives nil and raises
    // nothing, and kv.isNull() reports both as null.
    ASSERT_TRUE(host().executeString(
        "note = tostring(p.note); null = tostring(kv.isNull(p) and kv.isNull(m))"));
    EXPECT_EQ(global("note"), "nil");
    EXPECT_EQ(global("null"), "true");
}

TEST_F(BindingsTest, NewObjectAtADeadObjectsAddressIsANewScriptObject) {
    // The slot has room for one object at a time. The first probe must be destroyed by the drain
    // before the second is created, or the second would be built on top of a live one.
    kvtest::Probe::useSlot = true;
    ASSERT_TRUE(host().executeString("old = kvtest.Probe:create(1); old.note = 'old'"));
    drain();
    // The global old keeps the dead object's userdata, so the two can be compared. The new object
    // must not inherit the old peer's note, and old must stay invalid although a live Probe now
    // sits at its address.
    ASSERT_TRUE(host().executeString(R"(
        new = kvtest.Probe:create(2)
        distinct = tostring(not rawequal(old, new))
        value = new:getValue()
        note = tostring(new.note)
        _, err = pcall(function() return old:getValue() end)
    )"));
    EXPECT_EQ(global("distinct"), "true");
    EXPECT_EQ(global("value"), "2");
    EXPECT_EQ(global("note"), "nil");
    EXPECT_NE(global("err").find("invalid 'self'"), std::string::npos);
}

TEST_F(BindingsTest, WrongArgumentsGiveTheStandardMessages) {
    // p and m are globals because each case below runs as a chunk of its own.
    ASSERT_TRUE(host().executeString("p = kvtest.Probe:create(1); m = kvtest.MultiProbe:create()"));
    struct Case {
        const char* call;
        const char* message;
    };
    // Each call is a Lua expression that gets placed after "return". The self or class argument
    // counts as #1, so the first argument written in the brackets of a colon call is #2.
    const Case cases[] = {
        {"kvtest.Probe:add(1, 'x')",
         "error in function 'add'.\n     argument #3 is 'string'; 'number' expected."},
        {"p:setValue({})",
         "error in function 'setValue'.\n     argument #2 is 'table'; 'number' expected."},
        {"p.getValue(m)",
         "error in function 'getValue'.\n     argument #1 is 'kvtest::MultiProbe'; "
         "'kvtest::Probe' expected."},
        {"p.getValue(nil)", "invalid 'self' in function 'getValue'"},  // a null object
        {"p:getValue(1)",
         "error in function 'getValue'.\n     argument #2 is 'number'; '[no object]' expected."},
        {"kv.FileSystem:instance():readText({})",
         "error in function 'readText'.\n     argument #2 is 'table'; 'string' expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string err =
            errorOf(std::string("_, err = pcall(function() return ") + c.call + " end)");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(BindingsTest, HandlerReceivesANativeObject) {
    // Lua can call this lambda as a C function because it captures nothing. Index 1 is the script
    // function passed to register().
    lua_register(L(), "register", [](lua_State* L) {
        lua_pushinteger(L, kv::ScriptHost::instance().handlers().registerHandler(L, 1));
        return 1;
    });
    ASSERT_TRUE(
        host().executeString("h = register(function(o) seen = o; return o:getValue() end)"));
    lua_getglobal(L(), "h");
    int h = static_cast<int>(lua_tointeger(L(), -1));
    lua_pop(L(), 1);
    // The probe belongs to the autorelease pool and stays alive until the drain below.
    kvtest::Probe* probe = kvtest::Probe::create(33);
    // The handler also stores the object in the global seen. That keeps the script's userdata but
    // not the native object, so the use after the drain must fail as an invalid self.
    EXPECT_EQ(host().handlers().call<int>(h, kv::script::ScriptObject(probe, "kvtest::Probe")), 33);
    drain();
    ASSERT_TRUE(host().executeString("_, err = pcall(function() return seen:getValue() end)"));
    EXPECT_NE(global("err").find("invalid 'self'"), std::string::npos);
}

TEST_F(BindingsTest, ObjectsOfUnboundTypesArriveAsNil) {
    lua_register(L(), "register", [](lua_State* L) {
        lua_pushinteger(L, kv::ScriptHost::instance().handlers().registerHandler(L, 1));
        return 1;
    });
    ASSERT_TRUE(host().executeString("h = register(function(o) return tostring(o) end)"));
    lua_getglobal(L(), "h");
    int h = static_cast<int>(lua_tointeger(L(), -1));
    lua_pop(L(), 1);
    kvtest::Probe* probe = kvtest::Probe::create(1);
    // The type name passed here, not the C++ type of the pointer, selects the binding. With no
    // binding under that name the handler gets nil, and the log names the type.
    EXPECT_EQ(
        host().handlers().call<std::string>(h, kv::script::ScriptObject(probe, "kv::Unbound")),
        "nil");
    EXPECT_TRUE(log_.contains("type kv::Unbound has no binding"));
}

TEST_F(BindingsTest, EngineFileSystemAndLog) {
    kvtest::TempDir dir;
    dir.write("data/hello.txt", "hi there");
    // This replaces the whole list, so the script sees exactly two paths after it adds one.
    kv::FileSystem::instance().setSearchPaths({dir.path()});
    ASSERT_TRUE(host().executeString(R"(
        local fs = kv.FileSystem:instance()
        found = fs:fullPathFor('data/hello.txt')
        text = fs:readText('data/hello.txt')
        missing = tostring(fs:readText('data/none.txt'))
        fs:addSearchPath('/tmp/kv-extra', false)
        local paths = fs:searchPaths()
        count, last = #paths, paths[#paths]
        absolute = tostring(kv.FileSystem:isAbsolute('/x') and not kv.FileSystem:isAbsolute('x'))
        kv.log('from the script')
    )"));
    EXPECT_EQ(global("found"), dir.file("data/hello.txt"));
    EXPECT_EQ(global("text"), "hi there");
    // A file that cannot be found gives nil, not an error or an empty text.
    EXPECT_EQ(global("missing"), "nil");
    EXPECT_EQ(global("count"), "2");
    // The path comes back with a slash at its end, though it was added without one. The test never
    // creates that folder.
    EXPECT_EQ(global("last"), "/tmp/kv-extra/");
    EXPECT_EQ(global("absolute"), "true");
    EXPECT_TRUE(log_.contains("from the script"));
}

}  // namespace
