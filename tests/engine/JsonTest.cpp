/*
 * Pins down how JSON text becomes a document tree, how typed getters read that tree, and how it is
 * written back as text. Most tests parse a literal with JsonDocument::parse and compare getters or
 * toString with expected values; the builder tests go the other way, from setters and appenders to
 * text. A read on a wrong or absent value gives the caller's default or an invalid JsonValue, so
 * chained lookups need no checks between steps. The later tests call the fast and the reference
 * parser directly and compare the trees through their written form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/json/JsonDocument.h"
#include "engine/json/JsonParsers.h"
#include "engine/log/LogCapture.h"

namespace {

using kv::JsonDocument;
using kv::JsonValue;

// One member for each kind of value the getters tell apart: numbers inside and outside the int and
// int64 ranges, texts with and without a leading number, both bools, null and both containers. The
// table in the first test has a row for each key here, so a key added here goes unchecked until it
// gets a row there.
const char* kEveryType = R"({"i":7,"d":2.9,"nd":-2.9,"big":3000000000,"huge":1e30,"neg":-5,
    "s":"42abc","sn":" -17","se":"","sw":"x1","b":true,"f":false,"n":null,
    "o":{"x":1},"a":[1,2]})";

// Every getter on every kind of member: the wrong type reads as the default, like a missing
// member, and only the lenient readers look into texts.
TEST(JsonTest, GettersOnMembersOfEveryType) {
    JsonDocument doc = JsonDocument::parse(kEveryType);
    ASSERT_TRUE(doc.isObject());
    // Expected results for one key. The loop passes -1, -1.0, "def" and true as defaults, so these
    // values in a row normally mean that the getter fell back. For the bool columns true is also
    // the default, so only the "f" row shows a stored bool being read.
    struct Case {
        const char* key;
        int asInt, lenient;
        int64_t asInt64;
        double asDouble;
        const char* asString;
        bool asBool, boolLenient;
        bool object, array;
    };
    // Doubles lose their fraction toward zero: 2.9 reads as 2 and -2.9 as -2. 3000000000 is too
    // wide for int, so getInt falls back while getInt64 returns it; 1e30 fits neither. The lenient
    // reader takes 42 from "42abc", skips the space in " -17", and gives 0 rather than the default
    // for "" and "x1".
    const Case cases[] = {
        // key       int  lenient int64        double  string    bool   boolL  obj    arr
        {"i", 7, 7, 7, 7.0, "def", true, true, false, false},
        {"d", 2, 2, 2, 2.9, "def", true, true, false, false},
        {"nd", -2, -2, -2, -2.9, "def", true, true, false, false},
        {"big", -1, -1, 3000000000LL, 3e9, "def", true, true, false, false},
        {"huge", -1, -1, -1, 1e30, "def", true, true, false, false},
        {"neg", -5, -5, -5, -5.0, "def", true, true, false, false},
        {"s", -1, 42, -1, -1.0, "42abc", true, true, false, false},
        {"sn", -1, -17, -1, -1.0, " -17", true, true, false, false},
        {"se", -1, 0, -1, -1.0, "", true, true, false, false},
        {"sw", -1, 0, -1, -1.0, "x1", true, true, false, false},
        {"b", -1, -1, -1, -1.0, "def", true, true, false, false},
        {"f", -1, -1, -1, -1.0, "def", false, false, false, false},
        {"n", -1, -1, -1, -1.0, "def", true, true, false, false},
        {"o", -1, -1, -1, -1.0, "def", true, true, true, false},
        {"a", -1, -1, -1, -1.0, "def", true, true, false, true},
        {"missing", -1, -1, -1, -1.0, "def", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A member that holds null still counts as present; only the absent key gives false.
        EXPECT_EQ(doc.has(c.key), std::string(c.key) != "missing");
        EXPECT_EQ(doc.getInt(c.key, -1), c.asInt);
        EXPECT_EQ(doc.getIntLenient(c.key, -1), c.lenient);
        EXPECT_EQ(doc.getInt64(c.key, -1), c.asInt64);
        EXPECT_DOUBLE_EQ(doc.getDouble(c.key, -1.0), c.asDouble);
        EXPECT_EQ(doc.getString(c.key, "def"), c.asString);
        EXPECT_EQ(doc.getBool(c.key, true), c.asBool);
        EXPECT_EQ(doc.getBoolLenient(c.key, true), c.boolLenient);
        EXPECT_EQ(doc.getObject(c.key).isValid(), c.object);
        EXPECT_EQ(doc.getArray(c.key).isValid(), c.array);
    }
    // Numbers read leniently as bools: non-zero is true; strict bools ignore numbers.
    EXPECT_TRUE(doc.getBoolLenient("i"));
    // With no second argument getBool falls back to false. The loop above got true for the same
    // key with a default of true, so the result follows the default and not the number.
    EXPECT_FALSE(doc.getBool("i"));
    EXPECT_TRUE(doc.get("n").isNull());
    // Absent and null stay distinct: the value returned for an absent member is invalid, not a
    // JSON null.
    EXPECT_FALSE(doc.get("missing").isNull());
}

TEST(JsonTest, WideAndUnsignedIntegersKeepTheirRange) {
    // Most of these literals sit on the edge of a type's range or one step past it: "u" is the
    // largest uint64, "imax" and "imin" are the int limits, and "over" and "under" lie one outside
    // them.
    JsonDocument doc = JsonDocument::parse(
        R"({"u":18446744073709551615,"i64":-9223372036854775808,"neg":-1,"half":0.5,
            "imax":2147483647,"over":2147483648,"imin":-2147483648,"under":-2147483649})");
    EXPECT_EQ(doc.getUint64("u"), std::numeric_limits<uint64_t>::max());
    // Too large for int64, so the default 9 comes back instead of a value wrapped to a negative
    // number.
    EXPECT_EQ(doc.getInt64("u", 9), 9);
    EXPECT_EQ(doc.getInt64("i64"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(doc.getUint64("neg", 9), 9u);
    // A fraction is cut off, not refused: 0.5 becomes 0. The -1 above has no unsigned form and
    // gives the default.
    EXPECT_EQ(doc.getUint64("half", 9), 0u);
    EXPECT_EQ(doc.getInt("imax"), 2147483647);
    EXPECT_EQ(doc.getInt("over", 9), 9);
    EXPECT_EQ(doc.getInt("imin"), std::numeric_limits<int>::min());
    EXPECT_EQ(doc.getInt("under", 9), 9);
    EXPECT_TRUE(doc.get("imax").isInt());
    // isInt needs a whole number that also fits int, so 2147483648 fails on its size and 0.5 on
    // its fraction.
    EXPECT_FALSE(doc.get("over").isInt());
    EXPECT_FALSE(doc.get("half").isInt());

    // Lenient texts saturate instead of overflowing.
    JsonDocument texts = JsonDocument::parse(R"(["99999999999","-99999999999","+12"])");
    // Unlike getInt on the number 2147483648, which gives the default, a lenient text that is too
    // large is pinned to the nearest limit. A leading plus sign is accepted.
    EXPECT_EQ(texts.intLenientAt(0), std::numeric_limits<int>::max());
    EXPECT_EQ(texts.intLenientAt(1), std::numeric_limits<int>::min());
    EXPECT_EQ(texts.intLenientAt(2), 12);
}

TEST(JsonTest, NestedObjectsAndArraysAndWhatIsNotThere) {
    JsonDocument doc = JsonDocument::parse(
        R"({"data":{"role":{"1":{"id":1,"skills":[3,4]}}},"list":[{"a":1},2,"x",[5],true,1.5]})");
    // "1" is a member name here, not an index, so it is looked up with getObject.
    JsonValue role = doc.getObject("data").getObject("role").getObject("1");
    EXPECT_EQ(role.getInt("id"), 1);
    EXPECT_EQ(role.getArray("skills").size(), 2u);
    EXPECT_EQ(role.getArray("skills").intAt(1), 4);

    // A missing link anywhere in the chain just reads defaults.
    JsonValue gone = doc.getObject("data").getObject("nope").getObject("deeper");
    EXPECT_FALSE(gone.isValid());
    EXPECT_EQ(gone.getInt("id", 5), 5);
    EXPECT_EQ(gone.size(), 0u);
    EXPECT_TRUE(gone.memberNames().empty());
    // An invalid value writes as an empty text, which differs from the "null" that a JSON null
    // would give.
    EXPECT_EQ(gone.toString(), "");
    EXPECT_FALSE(doc.getObject("list").isValid());  // an array is not an object

    JsonValue list = doc.getArray("list");
    // Each kind of element occurs at a known index: object 0, whole number 1, text 2, array 3,
    // bool 4, fraction 5. Index 6 is therefore the first one past the end.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list.objectAt(0).getInt("a"), 1);
    EXPECT_FALSE(list.objectAt(1).isValid());
    EXPECT_EQ(list.intAt(1), 2);
    EXPECT_EQ(list.stringAt(2), "x");
    // The element is the number 2; it is not turned into the text "2", so the default is returned.
    EXPECT_EQ(list.stringAt(1, "d"), "d");
    EXPECT_EQ(list.arrayAt(3).intAt(0), 5);
    EXPECT_TRUE(list.boolAt(4));
    EXPECT_DOUBLE_EQ(list.doubleAt(5), 1.5);
    EXPECT_FALSE(list.at(6).isValid());
    EXPECT_EQ(list.intAt(99, -1), -1);
    EXPECT_EQ(list.getInt("a", -1), -1);  // member reads on an array
    EXPECT_EQ(doc.intAt(0, -1), -1);      // element reads on an object
    EXPECT_FALSE(JsonValue().at(0).isValid());
}

TEST(JsonTest, BadTextsAreInvalidWithOneLogLine) {
    // One level more than allowed, with matching closing brackets, so that depth is the only thing
    // wrong with it. The check after the loop parses exactly kMaxDepth levels, which makes the
    // limit inclusive.
    std::string deep(JsonDocument::kMaxDepth + 1, '[');
    deep += std::string(JsonDocument::kMaxDepth + 1, ']');
    // The two entries with an explicit length contain a NUL byte. Without the length the first
    // would end at that byte and become "{}", which is valid. 1e400 is well formed but exceeds the
    // largest double.
    const std::string bad[] = {
        "",
        "   ",
        "{",
        R"({"a":})",
        "[1,]",
        R"({"a":1,})",
        "// c\n{}",
        "{} {}",
        std::string("{}\0x", 4),
        std::string("[\"a\0b\"]", 7),
        "nul",
        "'a'",
        "{a:1}",
        "NaN",
        "1e400",
        "[01]",
        R"("\u12")",
        deep,
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 20));
        // A new capture for each text, made before the parse, keeps the counts below from
        // including lines of an earlier round.
        kv::LogCapture capture;
        JsonDocument doc = JsonDocument::parse(text);
        EXPECT_FALSE(doc.isValid());
        EXPECT_EQ(doc.getInt("a", 3), 3);
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.count("json: parse failed"), 1u);

        // Drops the line that parse logged, so that the empty check below speaks for parseQuiet
        // alone, which reports through the error text instead.
        capture.clear();
        std::string error;
        EXPECT_FALSE(JsonDocument::parseQuiet(text, &error).isValid());
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(capture.lines().empty());
    }
    EXPECT_TRUE(JsonDocument::parse(std::string(JsonDocument::kMaxDepth, '[') +
                                    std::string(JsonDocument::kMaxDepth, ']'))
                    .isArray());
}

TEST(JsonTest, AnySingleValueIsADocument) {
    // The root may be a bare number, text or null. White space around a value is skipped and not
    // kept: "[ ]" is written back as "[]".
    EXPECT_EQ(JsonDocument::parse("42").asInt(), 42);
    EXPECT_EQ(JsonDocument::parse(" \"x\" \n").asString(), "x");
    EXPECT_TRUE(JsonDocument::parse("null").isNull());
    EXPECT_TRUE(JsonDocument::parse(" [ ] ").isArray());
    EXPECT_EQ(JsonDocument::parse("[ ]").toString(), "[]");
}

TEST(JsonTest, BuiltDocumentsRoundTripThroughText) {
    // Members are written in the order they were first set, so the order of these calls fixes the
    // expected text below.
    JsonDocument doc = JsonDocument::object();
    doc.setInt("code", 0);
    doc.setString("name", "Zhao \"Yun\"\\\n\x01");
    // The string_view carries its length of 3, so the NUL in the middle is stored; a plain literal
    // would end after "a".
    doc.setString("nul", std::string_view("a\0b", 3));
    doc.setString("utf8", "\xe8\xb5\xb5");
    doc.setBool("first", true);
    doc.setDouble("rate", 2.5);
    // JSON has no infinity, so the writer puts null there and the number is lost on the way back.
    doc.setDouble("inf", std::numeric_limits<double>::infinity());
    doc.setInt64("big", std::numeric_limits<int64_t>::min());
    doc.setUint64("time", std::numeric_limits<uint64_t>::max());
    doc.setNull("none");
    // The returned values refer into doc's own tree: what is written through data and list appears
    // in doc's text.
    JsonValue data = doc.setObject("data");
    data.setInt("uid", 12);
    JsonValue list = data.setArray("list");
    list.appendInt(1);
    list.appendString("two");
    list.appendObject().setBool("three", false);
    list.appendArray().appendDouble(0.25);
    list.appendNull();
    doc.setInt("code", 4);  // replaces in place, keeping the member's position

    const std::string text =
        R"({"code":4,"name":"Zhao \"Yun\"\\\n\u0001","nul":"a\u0000b","utf8":"赵",)"
        R"("first":true,"rate":2.5,"inf":null,"big":-9223372036854775808,)"
        R"("time":18446744073709551615,"none":null,)"
        R"("data":{"uid":12,"list":[1,"two",{"three":false},[0.25],null]}})";
    EXPECT_EQ(doc.toString(), text);

    JsonDocument back = JsonDocument::parse(text);
    // Writing the parsed tree again must give the same bytes, so member order, number forms and
    // escapes survive in both directions.
    EXPECT_EQ(back.toString(), text);
    EXPECT_EQ(back.getString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(back.getString("name"), "Zhao \"Yun\"\\\n\x01");
    // The default is the opposite of the stored value, so false can only come from the member.
    EXPECT_EQ(back.getObject("data").getArray("list").objectAt(2).getBool("three", true), false);
}

TEST(JsonTest, BuildersRefuseTheWrongKindOfValue) {
    // Setters need an object and appenders need an array. A refusal shows as false, or as an
    // invalid value from the calls that return the new child, and leaves the target as it was,
    // which the two texts near the end confirm.
    JsonDocument arr = JsonDocument::array();
    EXPECT_FALSE(arr.setInt("a", 1));
    EXPECT_FALSE(arr.setObject("a").isValid());
    EXPECT_TRUE(arr.appendInt(1));
    JsonDocument obj = JsonDocument::object();
    EXPECT_FALSE(obj.appendInt(1));
    EXPECT_FALSE(obj.appendObject().isValid());
    JsonValue none;
    EXPECT_FALSE(none.setString("a", "b"));
    EXPECT_FALSE(none.appendBool(true));
    // An invalid value cannot be stored, so no member "x" appears in obj.
    EXPECT_FALSE(obj.setValue("x", none));
    EXPECT_EQ(arr.toString(), "[1]");
    EXPECT_EQ(obj.toString(), "{}");
    EXPECT_FALSE(JsonDocument().isValid());
}

TEST(JsonTest, CopiesAreIndependent) {
    JsonDocument original = JsonDocument::parse(R"({"a":{"b":[1,2]},"s":"x"})");
    JsonDocument copy = original;
    // Changes a nested array and not just a top-level member, because a shallow copy would pass
    // the second check and fail this one.
    copy.getObject("a").getArray("b").appendInt(3);
    copy.setString("s", "changed");
    EXPECT_EQ(original.toString(), R"({"a":{"b":[1,2]},"s":"x"})");
    EXPECT_EQ(copy.toString(), R"({"a":{"b":[1,2,3]},"s":"changed"})");

    // A copy of a part outlives the document it came from.
    JsonDocument part;
    {
        JsonDocument source = JsonDocument::parse(R"({"inner":{"k":"v","n":[{"z":1}]}})");
        part = JsonDocument::copyOf(source.getObject("inner"));
        // Written after the copy was taken: "k" in part must still read "v", both now and once
        // source is gone.
        source.getObject("inner").setString("k", "w");
    }
    EXPECT_EQ(part.toString(), R"({"k":"v","n":[{"z":1}]})");

    // Copying a value into its own ancestor.
    JsonDocument self = JsonDocument::parse(R"({"a":{"b":1}})");
    EXPECT_TRUE(self.setValue("a2", self.getObject("a")));
    // There is no member "none", so the append goes to an invalid value, is refused, and leaves
    // self unchanged.
    EXPECT_FALSE(self.getArray("none").appendValue(self));
    EXPECT_EQ(self.toString(), R"({"a":{"b":1},"a2":{"b":1}})");

    JsonDocument moved = std::move(copy);
    EXPECT_FALSE(copy.isValid());  // NOLINT(bugprone-use-after-move): moved-from is invalid
    EXPECT_EQ(moved.getString("s"), "changed");
    JsonDocument assigned;
    // clone makes a separate tree, so the write to moved on the next line must not reach assigned.
    assigned = moved.clone();
    moved.setString("s", "again");
    EXPECT_EQ(assigned.getString("s"), "changed");
}

TEST(JsonTest, MembersFollowDocumentOrderAndFirstDuplicateWins) {
    // "b" occurs twice. Both entries are kept and counted in the size of 5, but a lookup by name
    // finds the first, with value 1. "10" before "2" shows that names are not sorted.
    JsonDocument doc = JsonDocument::parse(R"({"b":1,"a":2,"10":3,"2":4,"b":5})");
    const std::vector<std::string> names = {"b", "a", "10", "2", "b"};
    EXPECT_EQ(doc.memberNames(), names);
    std::vector<std::string> seen;
    std::vector<int> values;
    for (kv::JsonMember m : doc.members()) {
        seen.emplace_back(m.name);
        values.push_back(m.value.asInt());
    }
    EXPECT_EQ(seen, names);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(doc.size(), 5u);
    EXPECT_EQ(doc.getInt("b"), 1);

    // Removes both entries named "b", not just the first, which is why the second remove finds
    // nothing and returns false.
    EXPECT_TRUE(doc.remove("b"));
    EXPECT_FALSE(doc.has("b"));
    EXPECT_EQ(doc.memberNames(), (std::vector<std::string>{"a", "10", "2"}));
    EXPECT_FALSE(doc.remove("b"));

    // Members added later come last.
    doc.setInt("0", 0);
    EXPECT_EQ(doc.memberNames().back(), "0");
    // Empties the members but keeps the kind of value: the document is still an object.
    doc.clear();
    EXPECT_TRUE(doc.isObject());
    EXPECT_EQ(doc.size(), 0u);
    JsonDocument array = JsonDocument::parse("[1,2]");
    int count = 0;
    for (kv::JsonMember m : array.members()) count += m.value.asInt();
    EXPECT_EQ(count, 0);  // an array has no members
}

// The fast parser takes valid texts into the same tree the reference parser builds (order,
// duplicates, number kinds, escapes), also past the size from which documents get a block of
// their own and at the nesting limit.
TEST(JsonTest, FastAndReferenceParsersBuildTheSameTree) {
    // A build without the fast parser refuses even "[]", and then there are no two trees to
    // compare.
    if (rapidjson::Document probe; !kv::json::parseFast("[]", probe))
        GTEST_SKIP() << "a build without the fast parser";
    std::string large = "[";
    // Each object repeats "id" with -1 so that duplicates are tested at scale as well. The name
    // counts in sevens: element 12 is hero_84, which is read back below.
    for (int i = 0; i < 4000; ++i)
        large += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) +
                 R"(,"id":-1,"name":"hero_)" + std::to_string(i * 7) +
                 R"(","long":"a text longer than the short string size","rate":0.1,"on":true})";
    large += "]";
    // Guards the sample itself: if its pattern were shortened, the text might no longer count as a
    // large document.
    ASSERT_GT(large.size(), 100000u);
    // The numbers sit where kinds change: -0 against -0.0, whole values written as doubles (3.0,
    // 1E2), one past 32 bits, and 1e-400, which is too small for a double. The escapes include a
    // surrogate pair and a NUL.
    const std::string texts[] = {
        R"({"b":1,"a":[true,false,null],"b":{"c":"d"},"":""})",
        R"([0.1,0.5,-2.25,1e300,-0,-0.0,1e-400])",
        R"([18446744073709551615,-9223372036854775808,4294967296,-2147483649,3.0,1E2])",
        R"(["\u00e8\u8d75\ud83d\ude00","a\u0000b","\"\\\/\b\f\n\r\t","\u0001"])",
        std::string(JsonDocument::kMaxDepth, '[') + std::string(JsonDocument::kMaxDepth, ']'),
        " \t\r\n7 ",
        large,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        rapidjson::Document fast;
        rapidjson::Document reference;
        std::string error;
        ASSERT_TRUE(kv::json::parseFast(text, fast));
        ASSERT_TRUE(kv::json::parseReference(text, reference, error)) << error;
        // Comparing the written texts checks order, duplicates and number forms in one step. Each
        // root is wrapped with the allocator of its own document.
        EXPECT_EQ(JsonValue(&fast, &fast.GetAllocator()).toString(),
                  JsonValue(&reference, &reference.GetAllocator()).toString());
    }
    JsonDocument doc = JsonDocument::parse(large);
    ASSERT_EQ(doc.size(), 4000u);
    EXPECT_EQ(doc.objectAt(3999).getInt("id"), 3999);  // the first of the duplicates
    EXPECT_EQ(doc.objectAt(3999).memberNames().size(), 6u);
    EXPECT_EQ(doc.objectAt(12).getString("name"), "hero_84");
    EXPECT_EQ(doc.objectAt(0).getDouble("rate"), 0.1);

    // Doubles are correctly rounded, and a zero is a zero whatever its exponent.
    JsonDocument numbers = JsonDocument::parse(
        "[2.2250738585072014e-308,9007199254740993.0,1.7976931348623157e308,4.9e-324,0e400]");
    // Exact comparison on purpose: a result one step off the nearest double must fail.
    EXPECT_EQ(numbers.doubleAt(0), 2.2250738585072014e-308);
    // 9007199254740993 is 2^53 + 1 and lies halfway between two doubles; the tie goes to the even
    // one, 9007199254740992.
    EXPECT_EQ(numbers.doubleAt(1), 9007199254740992.0);
    EXPECT_EQ(numbers.doubleAt(2), 1.7976931348623157e308);
    EXPECT_EQ(numbers.doubleAt(3), 4.9e-324);
    // The default 1.0 makes sure that the 0.0 was read from the text.
    EXPECT_EQ(numbers.doubleAt(4, 1.0), 0.0);
}

// What the fast parser leaves, the reference parser reads as before: texts that are not UTF-8, a
// lone low surrogate, integers beyond 64 bits; deeper nesting is refused with its offset.
TEST(JsonTest, TextsTheFastParserLeavesReadAsBefore) {
    // Bytes that are not UTF-8 come through unchanged. The second element is a three-byte
    // character cut off after two bytes.
    EXPECT_EQ(JsonDocument::parse("[\"\xff\xfe\",\"\xe8\xb5\"]").stringAt(0), "\xff\xfe");
    // The lone surrogate is encoded like an ordinary character of that value, as three bytes.
    EXPECT_EQ(JsonDocument::parse(R"(["\udc00"])").stringAt(0), "\xed\xb0\x80");
    EXPECT_DOUBLE_EQ(JsonDocument::parse("[123456789012345678901234]").doubleAt(0),
                     1.2345678901234568e23);
    std::string error;
    const std::string deep(JsonDocument::kMaxDepth + 1, '[');
    EXPECT_FALSE(JsonDocument::parseQuiet(deep + std::string(deep.size(), ']'), &error));
    // rfind with position 0 can match only at the start, so this is a prefix test; the offset that
    // follows is left open.
    EXPECT_EQ(error.rfind("nested too deep at offset ", 0), 0u) << error;
}

}  // namespace
