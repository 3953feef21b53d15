/*
 * Turns the server's chat JSON into plain structures and cuts UTF-8 text without splitting
 * characters. The feed parser gathers chat lines and red bags into one list and skips malformed
 * entries. The two answer parsers mark a result accepted only when the code is 0 and the arguments
 * are an object. The text helpers count or cut by finding the bytes that begin a character.
 */
#include "Classes/chat/ChatData.h"

#include <cerrno>
#include <cstdlib>

#include "Classes/player/Awards.h"
#include "engine/json/JsonValue.h"
#include "engine/log/Log.h"

namespace {

// In UTF-8, bytes 0x80 to 0xBF continue a character; any other byte starts one.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

void addLines(std::vector<SChatFeedLine>& out, const kv::JsonValue& list, int uidDefault, int now,
              int (*channelOf)(int uid), const char* what) {
    if (!list.isArray()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        kv::JsonValue entry = list.at(i);
        if (!entry.isObject()) {
            kv::log("chat: an entry of \"%s\" is not an object, skipped", what);
            continue;
        }
        SChatFeedLine line;
        // The default also affects the channel, because channelOf gets the uid after it is filled
        // in.
        line.line.uid = entry.getInt("uid", uidDefault);
        line.line.name = entry.getString("name");
        line.line.content = entry.getString("content");
        line.line.time = now;
        line.channel = channelOf(line.line.uid);
        out.push_back(std::move(line));
    }
}

// A red bag id: the whole member name is a decimal number that fits an int.
bool parseBagId(std::string_view name, int& id) {
    // The longest int, "-2147483648", has 11 characters.
    if (name.empty() || name.size() > 11) return false;
    std::string text(name);
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would reject a good id.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The end check refuses "12a" and a lone "-". The first-character check refuses leading spaces
    // and "+", which strtol would accept.
    if (errno != 0 || end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX ||
        !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return false;
    id = static_cast<int>(v);
    return true;
}

}  // namespace

std::vector<SChatFeedLine> ParseChatFeed(const kv::JsonValue& feed, int now) {
    std::vector<SChatFeedLine> out;
    if (!feed.isObject()) return out;
    addLines(
        out, feed.getArray("ims"), 0, now, [](int) { return int(E_CHAT_CHANNEL_WORLD); }, "ims");
    // A headline with uid 0 goes to the system channel. One without a uid gets -1 and so counts as
    // a loudspeaker line.
    addLines(
        out, feed.getArray("headlines"), -1, now,
        [](int uid) { return int(uid != 0 ? E_CHAT_CHANNEL_LOUDSPEAKER : E_CHAT_CHANNEL_SYSTEM); },
        "headlines");
    addLines(
        out, feed.getArray("legiontalks"), -1, now, [](int) { return int(E_CHAT_CHANNEL_LEGION); },
        "legiontalks");
    kv::JsonValue bags = feed.getObject("chat_red_bag");
    // Each member's name is the bag id and its value describes the sender. Bags follow all the
    // talk lines, and everything carries the same time.
    for (const kv::JsonMember& member : bags.members()) {
        int id = 0;
        if (!parseBagId(member.name, id) || !member.value.isObject()) {
            kv::log("chat: a red bag of the feed has no number id or no object, skipped");
            continue;
        }
        SChatFeedLine line;
        line.channel = E_CHAT_CHANNEL_LEGION;
        line.line.id = id;
        line.line.kind = E_CHAT_LINE_RED_BAG;
        line.line.uid = member.value.getInt("uid", -1);
        line.line.name = member.value.getString("name");
        line.line.time = now;
        out.push_back(std::move(line));
    }
    return out;
}

SChatSendAnswer ParseChatSendAnswer(const kv::JsonValue& answer) {
    SChatSendAnswer out;
    // A missing code reads as -1 and is refused like a server error.
    if (!answer.isObject() || answer.getInt("code", -1) != 0) return out;
    kv::JsonValue args = answer.getObject("args");
    if (!args.isObject()) return out;
    out.accepted = true;
    out.serverTime = answer.getInt("serverTime", 0);
    out.name = args.getString("name");
    out.content = args.getString("content");
    return out;
}

SRedBagAnswer ParseRedBagAnswer(const kv::JsonValue& answer) {
    SRedBagAnswer out;
    if (!answer.isObject() || answer.getInt("code", -1) != 0) return out;
    kv::JsonValue args = answer.getObject("args");
    if (!args.isObject()) return out;
    out.accepted = true;
    out.id = args.getInt("id", 0);
    kv::JsonValue awards = answer.getObject("data").getArray("awards");
    for (size_t i = 0; i < awards.size(); ++i) {
        std::string text;
        // Awards that give no text are dropped, so the list can be shorter than the server's.
        if (VX_TOOLS::makeAwardString(awards.at(i), text) && !text.empty())
            out.awards.push_back(std::move(text));
    }
    return out;
}

// Counts code points, not bytes: "aé" is 3 bytes but gives 2.
int Utf8CharCount(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (!isContinuation(c)) ++n;
    return n;
}

std::string Utf8Prefix(std::string_view text, int count) {
    if (count <= 0) return std::string();
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i])) continue;
        // The cut is made where the next character starts, so the last one kept has all its bytes.
        // For "aéb" and count 2 it falls at byte 3, giving "aé".
        if (seen == count) return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}

std::string Utf8CutBytes(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    // text[end] is the first byte dropped. While it continues a character, the cut moves back to
    // that character's start: "aé" cut to 2 bytes gives "a".
    size_t end = bytes;
    while (end > 0 && isContinuation(text[end])) --end;
    return std::string(text.substr(0, end));
}
