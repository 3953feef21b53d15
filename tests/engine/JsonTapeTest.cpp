// Parsed documents are read where the parser left its output until the first edit builds their
// tree: both ways must give the same answers, and views must survive the build.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/json/JsonDocument.h"
#include "engine/json/JsonStorage.h"

namespace {

using kv::JsonDocument;
using kv::JsonValue;

// Every reader on a value and, recursively, on its members and elements, as lines of text.
void readAll(const JsonValue& v, std::vector<std::string>& out) {
    auto add = [&out](const std::string& line) { out.push_back(line); };
    add("kinds " + std::to_string(v.isValid()) + std::to_string(v.isNull()) +
        std::to_string(v.isObject()) + std::to_string(v.isArray()) + std::to_string(v.isString()) +
        std::to_string(v.isBool()) + std::to_string(v.isNumber()) + std::to_string(v.isInt()));
    add("as " + std::to_string(v.asInt(-7)) + " " + std::to_string(v.asIntLenient(-7)) + " " +
        std::to_string(v.asInt64(-7)) + " " + std::to_string(v.asUint64(7)) + " " +
        std::to_string(v.asDouble(-7.5)) + " " + std::to_string(v.asBool(true)) +
        std::to_string(v.asBoolLenient(true)) + " [" + v.asString("def") + "]");
    add("size " + std::to_string(v.size()) + " text " + v.toString());
    std::string names;
    for (const std::string& n : v.memberNames()) names += n + "|";
    add("names " + names);
    for (kv::JsonMember m : v.members()) {
        const std::string k(m.name);
        add("member " + k + " " + std::to_string(v.has(k)) + " " + std::to_string(v.getInt(k)) +
            " " + std::to_string(v.getIntLenient(k)) + " " + std::to_string(v.getInt64(k)) + " " +
            std::to_string(v.getUint64(k)) + " " + std::to_string(v.getDouble(k)) + " " +
            std::to_string(v.getFloat(k)) + " " + std::to_string(v.getBool(k)) +
            std::to_string(v.getBoolLenient(k)) + " [" + v.getString(k) + "] " +
            std::to_string(v.getObject(k).isValid()) + std::to_string(v.getArray(k).isValid()));
        readAll(m.value, out);
        readAll(v.get(k), out);  // the first of duplicates
    }
    for (size_t i = 0; i < v.size() + 1; ++i) {
        add("element " + std::to_string(i) + " " + std::to_string(v.intAt(i)) + " " +
            std::to_string(v.intLenientAt(i)) + " " + std::to_string(v.int64At(i)) + " " +
            std::to_string(v.doubleAt(i)) + " " + std::to_string(v.boolAt(i)) + " [" +
            v.stringAt(i) + "] " + std::to_string(v.objectAt(i).isValid()) +
            std::to_string(v.arrayAt(i).isValid()));
        if (v.isArray()) readAll(v.at(i), out);
    }
    size_t index = 0;
    for (const JsonValue e : v.elements()) {
        const std::string text = e.toString();
        add("in order " + std::to_string(index) + " " + text + " " +
            std::to_string(text == v.at(index).toString()));
        ++index;
    }
    EXPECT_EQ(index, v.isArray() ? v.size() : 0u);
    add("missing " + std::to_string(v.has("missing")) + std::to_string(v.get("").isValid()));
}

std::string bigObject(int members) {
    std::string s = "{";
    for (int i = 0; i < members; ++i)
        s += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return s + R"(,"k7":"again","":{"k7":1}})";
}

std::string bigArray(int elements) {
    std::string s = "[";
    for (int i = 0; i < elements; ++i)
        s +=
            std::string(i ? "," : "") + (i % 3 ? std::to_string(i) : "[" + std::to_string(i) + "]");
    return s + "]";
}

const std::vector<std::string>& texts() {
    static const std::vector<std::string> list = {
        R"({"i":7,"d":2.9,"nd":-2.9,"big":3000000000,"huge":1e30,"neg":-5,"s":"42abc",
            "sn":" -17","se":"","sw":"x1","b":true,"f":false,"n":null,"o":{"x":1},"a":[1,2]})",
        R"({"u":18446744073709551615,"i64":-9223372036854775808,"half":0.5,"imax":2147483647,
            "over":2147483648,"imin":-2147483648,"under":-2147483649,"z":-0.0,"e":1E2})",
        R"({"b":1,"a":2,"10":3,"2":4,"b":5,"b":{"c":[]},"":""})",
        R"(["\u00e8\u8d75\ud83d\ude00","a\u0000b","\"\\\/\b\f\n\r\t","\u0001",[],{},[[[]]]])",
        "42",
        " \"text\" ",
        "null",
        "-1.5e-300",
        "[true,false,null,0,1,-1,0.25]",
        bigObject(40),
        bigArray(50),
    };
    return list;
}

// Every reader answers the same on the parser's output as on the tree built from it, and the
// text written is the same.
TEST(JsonTapeTest, TapeAndBuiltTreeReadTheSame) {
    for (const std::string& text : texts()) {
        SCOPED_TRACE(text.substr(0, 40));
        const JsonDocument onTape = JsonDocument::parse(text);
        const JsonDocument built = JsonDocument::parse(text);
        ASSERT_TRUE(onTape.isValid());
        ASSERT_NE(built.raw(), nullptr);  // builds the tree
        std::vector<std::string> tapeReads;
        std::vector<std::string> treeReads;
        readAll(onTape, tapeReads);
        readAll(built, treeReads);
        EXPECT_EQ(tapeReads, treeReads);
        EXPECT_EQ(onTape.toString(), built.toString());

        // A document read on the tape and then built reads the same again, views included.
        std::vector<std::string> afterBuild;
        ASSERT_NE(onTape.allocator(), nullptr);
        readAll(onTape, afterBuild);
        EXPECT_EQ(afterBuild, tapeReads);
    }
}

// The first edit builds the tree; views taken before it read and edit the nodes they stood for.
TEST(JsonTapeTest, ViewsTakenBeforeTheFirstEditFollowIt) {
    JsonDocument doc = JsonDocument::parse(
        R"({"code":0,"data":{"uid":12,"name":"x","list":[{"a":1},2,"three"]},"tail":[5]})");
    JsonValue root = doc;
    JsonValue data = doc.getObject("data");
    JsonValue list = data.getArray("list");
    JsonValue first = list.objectAt(0);
    JsonValue three = list.at(2);
    JsonValue tail = doc.getArray("tail");

    EXPECT_TRUE(doc.setInt("code", 4));  // builds the tree
    EXPECT_EQ(root.getInt("code"), 4);
    EXPECT_EQ(data.getInt("uid"), 12);
    EXPECT_EQ(first.getInt("a"), 1);
    EXPECT_EQ(three.asString(), "three");
    EXPECT_EQ(list.size(), 3u);

    EXPECT_TRUE(data.setString("name", "Zhao"));
    EXPECT_TRUE(first.setBool("b", true));
    EXPECT_TRUE(tail.appendInt(6));
    EXPECT_TRUE(root.remove("missing") == false);
    EXPECT_EQ(doc.toString(),
              R"({"code":4,"data":{"uid":12,"name":"Zhao","list":[{"a":1,"b":true},2,"three"]},)"
              R"("tail":[5,6]})");

    // An edit inside a member loop: the loop goes on over the built tree.
    JsonDocument loop = JsonDocument::parse(R"({"a":1,"b":2,"c":3})");
    std::string seen;
    for (kv::JsonMember m : loop.members()) {
        seen += std::string(m.name) + std::to_string(m.value.asInt());
        EXPECT_TRUE(loop.setInt(m.name, m.value.asInt() * 10));
    }
    EXPECT_EQ(seen, "a1b2c3");
    EXPECT_EQ(loop.toString(), R"({"a":10,"b":20,"c":30})");
    JsonDocument elements = JsonDocument::parse(R"([1,[2],{"c":3}])");
    seen.clear();
    for (const JsonValue e : elements.elements()) {
        seen += e.toString();
        EXPECT_TRUE(elements.at(1).appendInt(0));
    }
    EXPECT_EQ(seen, R"(1[2,0]{"c":3})");

    // Copies from an unedited document into another: the source stays unbuilt and intact.
    const JsonDocument source = JsonDocument::parse(R"({"inner":{"k":"v","n":[1.5,{"z":null}]}})");
    JsonDocument target = JsonDocument::parse(R"({"list":[]})");
    EXPECT_TRUE(target.setValue("copy", source.getObject("inner")));
    EXPECT_TRUE(target.getArray("list").appendValue(source.getObject("inner").getArray("n")));
    EXPECT_EQ(target.toString(),
              R"({"list":[[1.5,{"z":null}]],"copy":{"k":"v","n":[1.5,{"z":null}]}})");
    EXPECT_EQ(JsonDocument::copyOf(source.get("inner")).toString(),
              R"({"k":"v","n":[1.5,{"z":null}]})");
    EXPECT_EQ(JsonDocument(source).toString(), source.toString());

    // Copying a value of a document into the same document.
    JsonDocument self = JsonDocument::parse(R"({"a":{"b":1}})");
    EXPECT_TRUE(self.setValue("a2", self.getObject("a")));
    EXPECT_TRUE(self.getObject("a").setInt("c", 2));
    EXPECT_EQ(self.toString(), R"({"a":{"b":1,"c":2},"a2":{"b":1}})");
}

// Large containers: lookups by name and by index, in any order, with the first duplicate
// winning; more large containers than the readers keep indexes for, read in turns.
TEST(JsonTapeTest, LargeObjectsAndArraysOnTheTape) {
    const JsonDocument object = JsonDocument::parse(bigObject(3000));
    ASSERT_EQ(object.size(), 3002u);
    for (int i = 2999; i >= 0; --i) ASSERT_EQ(object.getInt("k" + std::to_string(i), -1), i);
    EXPECT_EQ(object.getInt("k7", -1), 7);  // the first one
    EXPECT_EQ(object.getObject("").getInt("k7"), 1);
    EXPECT_FALSE(object.has("k3000"));
    int lastCount = 0;
    for (kv::JsonMember m : object.members()) lastCount += m.name == "k7";
    EXPECT_EQ(lastCount, 2);

    std::vector<JsonDocument> arrays;
    for (int n = 0; n < 6; ++n) arrays.push_back(JsonDocument::parse(bigArray(8000 + n)));
    for (size_t i = 0; i < 8000; ++i)
        for (const JsonDocument& a : arrays) {
            const JsonValue e = a.at(i);
            ASSERT_EQ(i % 3 ? e.asInt(-1) : e.intAt(0, -1), static_cast<int>(i));
        }
    for (size_t i = 8005; i-- > 0;) ASSERT_EQ(arrays[5].at(i).isArray(), i % 3 == 0);
    EXPECT_FALSE(arrays[0].at(8000).isValid());
    EXPECT_EQ(arrays[5].size(), 8005u);
}

// The tape's entry counts stop at 0xFFFFFF; from there on the entries are counted.
TEST(JsonTapeTest, SaturatedCountsAreCounted) {
    if (!kv::json::parseTape("[]")) GTEST_SKIP() << "a build without the fast parser";
    for (const std::string text : {"[1,[2],{\"a\":3},\"x\"]", R"({"a":1,"b":[],"a":{}})"}) {
        std::unique_ptr<kv::json::Storage> s = kv::json::parseTape(text);
        ASSERT_TRUE(s);
        const size_t counted = kv::json::countEntries(*s, 1);
        auto* word = const_cast<uint64_t*>(s->tape()) + 1;
        *word |= uint64_t{kv::json::tape::kCountSaturated} << 32;
        EXPECT_EQ(kv::json::countEntries(*s, 1), counted);
        EXPECT_EQ(counted, text[0] == '[' ? 4u : 3u);
    }
}

// Several threads read one document on the tape while one of them builds its tree.
TEST(JsonTapeTest, ThreadsReadWhileOneBuilds) {
    const JsonDocument doc = JsonDocument::parse(bigArray(3000));
    std::vector<std::string> expected;
    readAll(JsonDocument::parse(bigArray(3000)), expected);
    std::vector<std::vector<std::string>> reads(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < reads.size(); ++t)
        threads.emplace_back([&doc, &reads, t] {
            if (t == 2) (void)doc.raw();
            readAll(doc, reads[t]);
        });
    for (std::thread& t : threads) t.join();
    for (const std::vector<std::string>& r : reads) EXPECT_EQ(r, expected);
}

}  // namespace
