/*
 * Drives the recording Java bridge through its typed call helpers and compares what it wrote down,
 * returned and logged. A call that does not fit its JNI signature fails and leaves no record,
 * while one whose class, method or object is missing is recorded as skipped. Scripted results and
 * reactions are set on the bridge beforehand, keyed by class and method. Further tests cover the
 * signature parser, the global bridge locator and the conversion between UTF-8 and UTF-16.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/platform/java/Java.h"
#include "engine/platform/java/JavaSignature.h"
#include "engine/platform/java/JavaText.h"
#include "engine/platform/java/recording/RecordingJavaBridge.h"

using ::testing::ElementsAre;

namespace {

constexpr const char* kActivity = "com/example/Main";
// A chained call goes on only if its getter's signature returns an object; this one takes nothing
// and returns the class of kActivity.
constexpr const char* kGetInstance = "()Lcom/example/Main;";

TEST(RecordingJavaBridgeTest, RecordsCallsWithTheirArgumentsInOrder) {
    kv::RecordingJavaBridge java;
    EXPECT_TRUE(
        java.callStaticObjectThen(kActivity, "getInstance", kGetInstance, "SDKLogin", "()V"));
    EXPECT_TRUE(java.callStaticObjectThen(
        kActivity, "getInstance", kGetInstance, "sendNotification",
        "(IILjava/lang/String;Ljava/lang/String;)V", 3, 1700000000, "Food", "Granary \"full\""));
    // The cast gives the null the type of a C string. It is recorded as a bare null, while the
    // empty text given to showDialog is recorded as a pair of quotes.
    EXPECT_TRUE(java.callStaticVoid(kActivity, "ping", "(ZLjava/lang/String;)V", false,
                                    static_cast<const char*>(nullptr)));
    java.showDialog("", "Quit?");

    // Strings are put in quotes without escaping, so the quotes inside the Granary text stay as
    // they are.
    EXPECT_THAT(java.callTexts(),
                ElementsAre("com/example/Main.getInstance().SDKLogin()V",
                            "com/example/Main.getInstance().sendNotification(IILjava/lang/"
                            "String;Ljava/lang/String;)V 3, 1700000000, \"Food\", "
                            "\"Granary \"full\"\"",
                            "com/example/Main.ping(ZLjava/lang/String;)V false, null",
                            std::string(kv::JavaBridge::kHelperClass) +
                                ".showDialog(Ljava/lang/String;Ljava/lang/String;)V \"\", "
                                "\"Quit?\""));
    const kv::JavaCallRecord& notify = java.calls()[1];
    EXPECT_EQ(notify.getter, "getInstance");
    EXPECT_EQ(notify.method, "sendNotification");
    EXPECT_THAT(notify.args, ElementsAre("3", "1700000000", "\"Food\"", "\"Granary \"full\"\""));
}

TEST(RecordingJavaBridgeTest, ScriptedResultsAndNeutralDefaults) {
    kv::RecordingJavaBridge java;
    // A result is found by class and method name: getChannel is scripted once and answers both the
    // direct static call and the one made through getInstance.
    java.returnString(kActivity, "getChannel", "store-7");
    java.returnInt(kActivity, "getVersion", 12);
    java.returnBool(kActivity, "isOnline", true);
    EXPECT_EQ(java.callStaticString(kActivity, "getChannel", "()Ljava/lang/String;"), "store-7");
    EXPECT_EQ(java.callStaticInt(kActivity, "getVersion", "()I"), 12);
    EXPECT_TRUE(java.callStaticBool(kActivity, "isOnline", "()Z"));
    EXPECT_EQ(java.callStaticObjectThenString(kActivity, "getInstance", kGetInstance, "getChannel",
                                              "()Ljava/lang/String;"),
              "store-7");
    EXPECT_EQ(java.callStaticString(kActivity, "getOther", "()Ljava/lang/String;"), "");
    EXPECT_EQ(java.callStaticInt(kActivity, "getOther", "()I"), 0);
    // Four scripted calls and two unscripted ones make six; setting up a result does not count as
    // a call.
    EXPECT_EQ(java.calls().size(), 6u);
}

TEST(RecordingJavaBridgeTest, MissingTargetsAreSkippedWithALogLine) {
    kv::RecordingJavaBridge java;
    java.markMissing(kActivity, "SdkPay");
    java.markClassMissing("com/example/Gone");
    java.returnNullObject(kActivity, "getNobody");
    // The missing mark has to win over this scripted result: the SdkPay call below fails all the
    // same.
    java.returnString(kActivity, "SdkPay", "never returned");
    kv::LogCapture logs;

    EXPECT_FALSE(
        java.callStaticObjectThen(kActivity, "getInstance", kGetInstance, "SdkPay", "(I)V", 5));
    EXPECT_TRUE(logs.contains("method com/example/Main.SdkPay(I)V not found, call skipped"));
    EXPECT_FALSE(java.callStaticVoid("com/example/Gone", "x", "()V"));
    EXPECT_TRUE(logs.contains("class com/example/Gone not found, call skipped"));
    EXPECT_FALSE(java.hasClass("com/example/Gone"));
    // The method is not marked missing here; the getter yields null, so there is no object to call
    // SDKLogin on.
    EXPECT_FALSE(
        java.callStaticObjectThen(kActivity, "getNobody", kGetInstance, "SDKLogin", "()V"));
    EXPECT_TRUE(logs.contains("getNobody()Lcom/example/Main; gave no object, SDKLogin skipped"));

    // Skipped calls stay on record with their flag set; the hasClass query adds no entry.
    ASSERT_EQ(java.calls().size(), 3u);
    for (auto& c : java.calls()) EXPECT_TRUE(c.skipped) << c.text();
    EXPECT_TRUE(
        java.callStaticObjectThen(kActivity, "getInstance", kGetInstance, "SDKLogin", "()V"));
    EXPECT_FALSE(java.calls().back().skipped);
}

TEST(RecordingJavaBridgeTest, CallsThatDoNotFitTheirSignatureNeverReachJava) {
    struct Case {
        const char* sig;
        std::vector<kv::JavaArg> args;
        const char* why;
    } cases[] = {
        {"(II)V", {1}, "takes 2 arguments, given 1"},
        {"(I)V", {"text"}, "argument 1 is String, expected int"},
        {"(Ljava/lang/String;Z)V", {"a", 1}, "argument 2 is int, expected boolean"},
        {"(J)V", {1}, "argument 1 is int, expected unsupported type"},
        {"(I", {1}, "malformed signature"},
        {"()", {}, "malformed signature"},
        {"(V)V", {}, "malformed signature"},
        {"(Lcom/x;)VV", {}, "malformed signature"},
        {"()I", {}, "unexpected result type"},  // run as a void call
    };
    kv::RecordingJavaBridge java;
    for (const Case& c : cases) {
        // Four cases expect the same malformed signature text, so a capture shared by the loop
        // would let an earlier line satisfy a later case.
        kv::LogCapture logs;
        kv::JavaResult r =
            java.run({kActivity, "", "", "m", c.sig, c.args}, kv::JavaSignature::Type::Void);
        EXPECT_FALSE(r.ok) << c.sig;
        EXPECT_TRUE(logs.contains(c.why))
            << c.sig << ": " << ::testing::PrintToString(logs.lines());
    }
    kv::LogCapture logs;
    EXPECT_FALSE(java.callStaticObjectThen(kActivity, "getInstance", "()I", "SDKLogin", "()V"));
    EXPECT_TRUE(logs.contains("getter getInstance()I does not return an object"));
    // Unlike a skipped call, a rejected one leaves no record.
    EXPECT_TRUE(java.calls().empty());
}

TEST(RecordingJavaBridgeTest, SignatureParsing) {
    using T = kv::JavaSignature::Type;
    auto s = kv::JavaSignature::parse(
        "(ILjava/lang/String;[I[Ljava/lang/String;ZLa/B;J)Ljava/lang/String;");
    ASSERT_TRUE(s.valid);
    EXPECT_THAT(s.params,
                ElementsAre(T::Int, T::String, T::Other, T::Other, T::Bool, T::Object, T::Other));
    EXPECT_EQ(s.result, T::String);
    EXPECT_EQ(kv::JavaSignature::parse("()La/B;").result, T::Object);
    // The first two lack a parameter list; then come an empty class name, a class without its
    // semicolon, an array without an element type, an array of void, and two unknown type letters.
    for (const char* bad : {"", "V", "(L;)V", "(La/B)V", "([)V", "([V)V", "()X", "(Q)V"})
        EXPECT_FALSE(kv::JavaSignature::parse(bad).valid) << bad;
}

TEST(RecordingJavaBridgeTest, LocatorDefaultsToTheRecordingBridge) {
    auto* recording = dynamic_cast<kv::RecordingJavaBridge*>(&kv::Java::bridge());
    ASSERT_NE(recording, nullptr);
    kv::Java::setBridge(std::make_unique<kv::RecordingJavaBridge>());
    EXPECT_NE(&kv::Java::bridge(), recording);
    kv::Java::bridge().callStaticVoid(kActivity, "ping", "()V");
    // Null brings back a recording bridge. The ping just before went to the replaced one, so an
    // empty call list shows that this is a new object.
    kv::Java::setBridge(nullptr);
    auto* fresh = dynamic_cast<kv::RecordingJavaBridge*>(&kv::Java::bridge());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->calls().empty());
}

TEST(RecordingJavaBridgeTest, TextConversionReplacesMalformedInput) {
    // In the malformed cases one U+FFFD comes out per input byte, for example two for the
    // truncated three-byte sequence and four for the value above the Unicode range.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ab", u"ab"},
        {"\xc3\xa9", u"\u00e9"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xe4\xb8", u"\uFFFD\uFFFD"},                      // cut short
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(kv::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(kv::utf16ToUtf8(u"\U0001F600x"), "\xf0\x9f\x98\x80x");
    EXPECT_EQ(kv::utf16ToUtf8(std::u16string{0xD800, u'x', 0xDC00}), "\xef\xbf\xbdx\xef\xbf\xbd");
}

}  // namespace

namespace {

// A responder plays the Java side's reaction; skipped calls get none.
TEST(RecordingJavaBridgeTest, RespondersReactToTheirMethod) {
    kv::RecordingJavaBridge java;
    std::vector<std::string> seen;
    // The reaction runs within the call that triggers it. Its nested ping is recorded like other
    // calls, so SDKLogin, ping and SdkPay make the three counted below.
    java.respond(kActivity, "SDKLogin", [&](const kv::JavaCallRecord& call) {
        seen.push_back(call.method);
        // The reaction may call Java again.
        java.callStaticVoid(kActivity, "ping", "()V");
    });
    java.callStaticObjectThen(kActivity, "getInstance", kGetInstance, "SDKLogin", "()V");
    java.callStaticObjectThen(kActivity, "getInstance", kGetInstance, "SdkPay", "()V");
    EXPECT_THAT(seen, ElementsAre("SDKLogin"));
    EXPECT_EQ(java.calls().size(), 3u);

    java.markMissing(kActivity, "SDKLogin");
    java.callStaticObjectThen(kActivity, "getInstance", kGetInstance, "SDKLogin", "()V");
    EXPECT_EQ(seen.size(), 1u);
    java.respond(kActivity, "SDKLogin", nullptr);
}

}  // namespace
