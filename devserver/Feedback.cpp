/*
 * Decodes a feedback query in stages: the form first, then the range of sid, then the content's
 * quotes and base64. The entry is filled after the last check, so a failed call leaves it as it
 * was.
 */
#include "devserver/Feedback.h"

#include <algorithm>
#include <climits>

#include "devserver/FormData.h"
#include "devserver/Request.h"
#include "engine/crypto/Base64.h"

namespace kvdev {

bool parseFeedbackQuery(std::string_view query, FeedbackEntry& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    Form form;
    if (!decodeForm(query, form, error)) return false;
    const std::string* sid = findField(form, "sid");
    const std::string* openid = findField(form, "openid");
    const std::string* content = findField(form, "content");
    if (!sid || !openid || !content) return fail("missing sid, openid or content");
    int64_t sidValue = 0;
    // The entry holds an int, so these limits make the cast below lossless.
    if (!parseInt64(*sid, sidValue) || sidValue < INT_MIN || sidValue > INT_MAX)
        return fail("bad sid");
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    std::string text = *content;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    // Base64 has no spaces: a space here is a '+' that travelled unescaped.
    std::replace(text.begin(), text.end(), ' ', '+');
    std::optional<std::string> decoded = kv::base64Decode(text);
    if (!decoded) return fail("content is not base64");
    out.sid = static_cast<int>(sidValue);
    out.openid = *openid;
    out.content = std::move(*decoded);
    return true;
}

}  // namespace kvdev
