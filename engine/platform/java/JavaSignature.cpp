/*
 * Turns a JNI method signature into parameter and result types and checks a call's arguments
 * against them. parse() goes through the string once with readType(), which moves a shared
 * position past each type it accepts, and sets valid only when the whole string fits. mismatch()
 * then compares the parsed parameters with the kinds of the given arguments.
 */
#include "engine/platform/java/JavaSignature.h"

namespace kv {

namespace {

using Type = JavaSignature::Type;

// Reads one type at `pos`; false at a malformed one.
bool readType(const std::string& s, size_t& pos, Type& out) {
    if (pos >= s.size()) return false;
    switch (s[pos]) {
        case 'I':
            ++pos;
            out = Type::Int;
            return true;
        case 'Z':
            ++pos;
            out = Type::Bool;
            return true;
        case 'V':
            ++pos;
            out = Type::Void;
            return true;
        case 'B':
        case 'C':
        case 'S':
        case 'J':
        case 'F':
        case 'D':
            ++pos;
            out = Type::Other;
            return true;
        case '[': {
            ++pos;
            Type element;
            // The element is read only to step over it: "[[I" recurses twice and ends as Other. An
            // array of void is malformed.
            if (!readType(s, pos, element) || element == Type::Void) return false;
            out = Type::Other;
            return true;
        }
        case 'L': {
            size_t end = s.find(';', pos);
            // Rejects a name without its closing semicolon and the empty name "L;".
            if (end == std::string::npos || end == pos + 1) return false;
            out = s.compare(pos, end + 1 - pos, "Ljava/lang/String;") == 0 ? Type::String
                                                                           : Type::Object;
            pos = end + 1;
            return true;
        }
        default:
            return false;
    }
}

const char* typeName(Type t) {
    switch (t) {
        case Type::Int:
            return "int";
        case Type::Bool:
            return "boolean";
        case Type::String:
            return "String";
        case Type::Object:
            return "object";
        case Type::Void:
            return "void";
        case Type::Other:
            break;
    }
    return "unsupported type";
}

Type typeOf(const JavaArg& a) {
    switch (a.kind()) {
        case JavaArg::Kind::Int:
            return Type::Int;
        case JavaArg::Kind::Bool:
            return Type::Bool;
        case JavaArg::Kind::String:
            break;
    }
    return Type::String;
}

}  // namespace

JavaSignature JavaSignature::parse(const std::string& sig) {
    JavaSignature out;
    if (sig.empty() || sig[0] != '(') return out;
    size_t pos = 1;
    while (pos < sig.size() && sig[pos] != ')') {
        Type t;
        // Parameters read before a failure stay in the returned value, so valid has to be checked
        // before params is used.
        if (!readType(sig, pos, t) || t == Type::Void) return out;
        out.params.push_back(t);
    }
    if (pos >= sig.size()) return out;
    ++pos;
    // In "(I)Z" the position is 3 after the parenthesis and 4 after the result, which equals the
    // size; trailing characters would leave valid false.
    if (!readType(sig, pos, out.result) || pos != sig.size()) return out;
    out.valid = true;
    return out;
}

std::string JavaSignature::mismatch(const std::vector<JavaArg>& args) const {
    if (!valid) return "malformed signature";
    if (args.size() != params.size()) {
        return "takes " + std::to_string(params.size()) + " arguments, given " +
               std::to_string(args.size());
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // typeOf() yields only Int, Bool or String, so Object and Other parameters never match:
        // "(J)V" given an int reports "argument 1 is int, expected unsupported type".
        if (typeOf(args[i]) != params[i]) {
            return "argument " + std::to_string(i + 1) + " is " + typeName(typeOf(args[i])) +
                   ", expected " + typeName(params[i]);
        }
    }
    return "";
}

}  // namespace kv
