/*
 * Writes a Java argument as readable text; strings are quoted, so the text "null" stays distinct
 * from a null string.
 */
#include "engine/platform/java/JavaCall.h"

namespace kv {

std::string JavaArg::text() const {
    switch (kind_) {
        case Kind::Int:
            return std::to_string(int_);
        case Kind::Bool:
            return bool_ ? "true" : "false";
        case Kind::String:
            break;
    }
    return null_ ? "null" : "\"" + str_ + "\"";
}

}  // namespace kv
