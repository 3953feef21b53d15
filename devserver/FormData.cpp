/*
 * Splits form text at '&' and '=' before decoding the pieces, so an escaped %26 or %3D inside a
 * value does not split it.
 */
#include "devserver/FormData.h"

namespace kvdev {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plusIsSpace) {
            // Both digits must lie inside the text, so a trailing "%4" is kept as it stands. "%2B"
            // gives 2 * 16 + 11 = 43, a '+'.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool decodeForm(std::string_view body, Form& out, std::string* error) {
    out.clear();
    size_t pos = 0;
    // The last segment sets pos to size + 1, which ends the loop. An empty body makes one pass,
    // skips its empty segment and succeeds.
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string_view::npos) end = body.size();
        std::string_view segment = body.substr(pos, end - pos);
        pos = end + 1;
        if (segment.empty()) continue;
        size_t eq = segment.find('=');
        std::string name = percentDecode(segment.substr(0, eq));
        std::string value =
            eq == std::string_view::npos ? std::string() : percentDecode(segment.substr(eq + 1));
        // Names are compared after decoding, so "a=1&%61=2" is a duplicate.
        if (!out.emplace(std::move(name), std::move(value)).second) {
            if (error) *error = "duplicate field " + percentDecode(segment.substr(0, eq));
            return false;
        }
    }
    return true;
}

const std::string* findField(const Form& form, const std::string& name) {
    auto it = form.find(name);
    return it == form.end() ? nullptr : &it->second;
}

}  // namespace kvdev
