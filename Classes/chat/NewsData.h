#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

// One notice of the news feed.
struct SNewsData {
    std::string text;  // the composed text ("mine" and "rank"; empty for the other types)
    std::string type;  // "mine", "rank", "fragment", "prison", ...
    uint32_t time = 0;
    int32_t replay = 0;  // the battle replay's id
    int8_t succ = 0;     // low 8 bits of "succ" ("mine" and "rank")
    int32_t full = 0;
    int32_t item = 0;  // the fragment a "fragment" notice is about (not sent by the server)
};

// The parsed news: the notices of every answer so far, newest first, and every raw entry of
// "messages" for the scripts ("newsforlua"). Answers accumulate: nothing is ever removed.
class CNewsData : public kv::Ref {
public:
    static CNewsData* create();

    // Parses one answer's "data"; `all` is the answer's "args"."all".
    void ParseNewsData(const kv::JsonValue& feed, int all);
    const std::vector<SNewsData>& GetNewsData() const { return news_; }
    // {"newsforlua": [...]} as JSON text.
    std::string getNewsJsonData() const;

    // The composed texts of the two kinds that have one (for a notice's entry and name).
    static std::string ComposeMineText(const kv::JsonValue& entry, const std::string& name);
    static std::string ComposeRankText(const kv::JsonValue& entry, const std::string& name);

    static constexpr size_t kMaxText = 255;

private:
    CNewsData();

    std::vector<SNewsData> news_;
    kv::JsonDocument forLua_;
};
