#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {
class JsonValue;
}

// The chat's channels: world, legion and loudspeaker have a window button; system headlines
// are only kept.
enum E_CHAT_CHANNEL_TYPE {
    E_CHAT_CHANNEL_WORLD = 0,
    E_CHAT_CHANNEL_LEGION = 1,
    E_CHAT_CHANNEL_LOUDSPEAKER = 2,
    E_CHAT_CHANNEL_SYSTEM = 3,
    E_CHAT_CHANNEL_COUNT = 4,
};

// What a chat line is.
enum E_CHAT_LINE_KIND {
    E_CHAT_LINE_ORDINARY = 0,
    E_CHAT_LINE_RED_BAG = 1,
};

// One chat line.
struct ST_ChatData {
    int id = 0;   // the red bag's id; 0 for ordinary lines
    int uid = 0;  // the sender
    int time = 0;
    std::string name;
    std::string content;
    int kind = E_CHAT_LINE_ORDINARY;
};

// A line of the feed and the channel it goes to.
struct SChatFeedLine {
    int channel = E_CHAT_CHANNEL_WORLD;
    ST_ChatData line;
};

// The chat lines of a news answer's "data", in feed order: "ims" to the world channel,
// "headlines" to the loudspeaker channel (or the system channel for uid 0), "legiontalks" and
// the red bags of "chat_red_bag" (member name = id) to the legion channel. Every line gets
// `now` as its time. Entries that are not objects and red bag ids that are no number are
// skipped; missing uids take their defaults, missing names and contents are empty.
std::vector<SChatFeedLine> ParseChatFeed(const kv::JsonValue& feed, int now);

// What an answer to a sent line says: accepted only with code 0 and an "args" object.
struct SChatSendAnswer {
    bool accepted = false;
    int serverTime = 0;
    std::string name;
    std::string content;
};
SChatSendAnswer ParseChatSendAnswer(const kv::JsonValue& answer);

// What an answer to opening a red bag says: accepted only with code 0 and an "args" object.
// `awards` are the award texts of "data"."awards" in order (entries that make no text are
// left out).
struct SRedBagAnswer {
    bool accepted = false;
    int id = 0;
    std::vector<std::string> awards;
};
SRedBagAnswer ParseRedBagAnswer(const kv::JsonValue& answer);

// Characters of UTF-8 text: every byte that is not a continuation byte starts one.
int Utf8CharCount(std::string_view text);
// The first `count` characters of `text` (the whole text when it has no more); never cuts
// inside a character. A count of 0 or less gives "".
std::string Utf8Prefix(std::string_view text, int count);
// At most `bytes` bytes of `text`, cut back to the last whole character.
std::string Utf8CutBytes(std::string_view text, size_t bytes);
