#pragma once

#include <cstddef>

// What native code needs from the scripts: every global script function it calls through the
// typed bridge (ScriptBridge.h), with the signature it passes and the result it reads, and
// every script module its snippets require. The sample pack provides all of them, and a test
// holds native code to this list (tests/app/ScriptContractTest.cpp): a new call needs its
// line here first.

enum E_SCRIPT_RESULT {
    E_SCRIPT_RESULT_VOID = 0,  // executeVoidFunc
    E_SCRIPT_RESULT_STRING,    // executeStringFunc
    E_SCRIPT_RESULT_NUMBER,    // executeNumberFunc
    E_SCRIPT_RESULT_INTEGER,   // executeIntegerFunc
};

struct SScriptFunction {
    const char* name;
    const char* sig;  // one letter per argument, "" for none
    E_SCRIPT_RESULT result;
    const char* purpose;  // what the call tells or asks, for the script API reference
};

struct SScriptModule {
    const char* name;  // as required: "ceremony/error_msg"
    const char* purpose;
};

// In the order of the reference: login and update, server answers, the player data, queries.
extern const SScriptFunction kScriptContract[];
extern const size_t kScriptContractSize;
extern const SScriptModule kScriptModules[];
extern const size_t kScriptModulesSize;

// The entry of `name`, or null.
const SScriptFunction* FindScriptFunction(const char* name);
// "void", "string", "number", "integer".
const char* ScriptResultName(E_SCRIPT_RESULT result);
