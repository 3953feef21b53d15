/*
 * Percent-encodes text byte by byte, joins encoded pairs into form bodies, and cuts URLs down for
 * log lines, where urlEncode also neutralises control bytes.
 */
#include "engine/net/UrlEncode.h"

namespace kv {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string urlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Where char is signed, byte 0xC3 would be negative and index outside kHex; as unsigned it
        // splits into 12 and 3 and gives "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string buildFormBody(const FormFields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // Every field adds at least "=", so the body is empty only before the first one.
        if (!body.empty()) body.push_back('&');
        body += urlEncode(key);
        body.push_back('=');
        body += urlEncode(value);
    }
    return body;
}

std::string urlForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    size_t authority = url.find("://");
    authority = authority == std::string_view::npos ? 0 : authority + 3;
    size_t pathStart = url.find('/', authority);
    size_t at = url.substr(0, pathStart).rfind('@');
    std::string kept(url);
    if (at != std::string_view::npos && at >= authority) kept.erase(authority, at + 1 - authority);
    // Control bytes would let a URL forge log lines.
    std::string out;
    for (char ch : kept) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += urlEncode(std::string_view(&ch, 1));
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace kv
