/*
 * Turns a decoded form into a typed Request. A Reader takes the fields one after another and notes
 * only the first problem, while later fields are still read. The args text is parsed last, once
 * every field has passed. The number readers underneath accept nothing but digits and an optional
 * minus, and leave their output alone on failure.
 */
#include "devserver/Request.h"

#include <climits>

#include "devserver/Codes.h"

namespace kvdev {

bool parseUint64(const std::string& text, uint64_t& out) {
    // UINT64_MAX has 20 digits, so longer text is refused, even when it only has leading zeros.
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        unsigned digit = c - '0';
        // Tests before multiplying, as unsigned overflow would wrap unnoticed. With value
        // 1844674407370955161 a next digit of 5 just fits, giving UINT64_MAX, and a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

bool parseInt64(const std::string& text, int64_t& out) {
    bool negative = !text.empty() && text[0] == '-';
    uint64_t magnitude = 0;
    if (!parseUint64(negative ? text.substr(1) : text, magnitude)) return false;
    // The negative range reaches one further than the positive, so the magnitude
    // 9223372036854775808 is allowed only with a minus.
    if (negative ? magnitude > static_cast<uint64_t>(INT64_MAX) + 1
                 : magnitude > static_cast<uint64_t>(INT64_MAX))
        return false;
    // Negated while unsigned, because INT64_MIN has no positive counterpart in int64_t.
    out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

namespace {

struct Reader {
    const Form& form;
    RequestError& error;

    const std::string* text(const char* name) {
        const std::string* value = findField(form, name);
        if (!value && error.code == 0) {
            error.code = kBadRequest;
            error.desc = std::string("missing field ") + name;
        }
        return value;
    }
    void fail(const char* name) {
        if (error.code != 0) return;
        error.code = kBadRequest;
        error.desc = std::string("bad number in field ") + name;
    }
    void readString(const char* name, std::string& out) {
        if (const std::string* v = text(name)) out = *v;
    }
    void readInt(const char* name, int& out) {
        int64_t wide = 0;
        if (const std::string* v = text(name)) {
            // Read wide first, so that 3000000000 is refused instead of being cut down to an int.
            if (parseInt64(*v, wide) && wide >= INT_MIN && wide <= INT_MAX)
                out = static_cast<int>(wide);
            else
                fail(name);
        }
    }
    void readInt64(const char* name, int64_t& out) {
        if (const std::string* v = text(name))
            if (!parseInt64(*v, out)) fail(name);
    }
    void readUint64(const char* name, uint64_t& out) {
        if (const std::string* v = text(name))
            if (!parseUint64(*v, out)) fail(name);
    }
};

}  // namespace

bool parseRequest(const Form& form, Request& out, RequestError& error) {
    // Reader records a problem only while the code is 0, so an old error left in here would hide
    // new ones.
    error = RequestError{};
    Reader r{form, error};
    r.readInt("seq", out.seq);
    r.readInt("uid", out.uid);
    r.readString("openid", out.openid);
    r.readString("act", out.act);
    r.readString("auth_key", out.authKey);
    r.readUint64("auth_time", out.authTime);
    r.readString("mod", out.mod);
    r.readString("args", out.argsText);
    r.readString("sig", out.sig);
    r.readInt64("stime", out.stime);
    if (error.code != 0) return false;
    out.args = kv::JsonDocument::parseQuiet(out.argsText);
    if (!out.args.isObject()) {
        // Leaves an empty object behind, so args is an object even after this failure.
        out.args = kv::JsonDocument::object();
        error.code = kBadRequest;
        error.desc = "args is not a JSON object";
        return false;
    }
    return true;
}

}  // namespace kvdev
