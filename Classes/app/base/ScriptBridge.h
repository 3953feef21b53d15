#pragma once

#include <string>

namespace kv {
class Node;
namespace ui {
class Widget;
}
}  // namespace kv

// Typed calls from native code into global script functions.
//
// `sig` has one letter per argument; each letter reads the next variadic argument with its own
// C type and pushes one script value:
//
//   b  int (a bool promoted)      -> boolean, true when non-zero
//   c  kv::Node*                  -> the node's script object ("kv::Node")
//   d  int                        -> integer
//   i  int                        -> integer (same as d)
//   s  const char* (UTF-8)        -> string (nil for a null pointer)
//   x  kv::ui::Widget*            -> the widget's script object ("kv::ui::Widget")
//
// Any other letter reads nothing and pushes nothing. There is no letter for floating point:
// convert to int and pass it with `d`. A null or empty `sig` means no arguments.
//
// When the global "__G__TRACKBACK__" is a function it is the message handler of the call.
// A missing function logs "%s is not a function. Error.", a failed call or a result of the
// wrong kind logs "Error executing %s"; both give the neutral result. The stack top is put back
// where it was, so calls nest safely (a script calling native code that calls a script).
// Main thread only.
void executeVoidFunc(const char* name, const char* sig, ...);
// The returned string, or the text of a returned number; "" on failure.
std::string executeStringFunc(const char* name, const char* sig, ...);
// The returned number (or numeric text) narrowed to float; 0 on failure.
float executeNumberFunc(const char* name, const char* sig, ...);
// The returned number (or numeric text) truncated toward zero and clamped to int; 0 on failure.
int executeIntegerFunc(const char* name, const char* sig, ...);

// The C types that `c` and `x` read, and their bound script types.
using ScriptWidget = kv::ui::Widget;
constexpr const char* kScriptNodeType = "kv::Node";
constexpr const char* kScriptWidgetType = "kv::ui::Widget";

// The chat filter of the scripts ("_getFilteredName"): the filtered text, "" when the result
// has no text form, "invalid" when the function is missing or fails.
std::string getFilteredName(const char* text);

// The battle's time unit in seconds, always read from the scripts ("getCoreBattleUnitTime").
float GetUnitTime();
