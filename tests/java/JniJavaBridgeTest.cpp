// The JNI bridge against a real JVM running tests/java/probe/kvtest/Probe.java.
#if KV_HAVE_JVM_TEST

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

#include "engine/log/LogCapture.h"
#include "engine/platform/java/jni/JniJavaBridge.h"
#include "tests/java/TestVm.h"

namespace {

using kvjava::takeJvmOutput;
using kvjava::testVm;

constexpr const char* kProbe = "kvtest/Probe";
// Descriptor of a getter that takes nothing and returns a Probe; the tests of instance calls pass
// it along with the getter's name.
constexpr const char* kGetInstance = "()Lkvtest/Probe;";
constexpr const char* kStr = "Ljava/lang/String;";

// Each test makes its own bridge on the one VM of the process. The probe class writes the calls it
// gets to a log, and the tests compare that text with what they sent.
class JniJavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testVm(), nullptr) << "JNI_CreateJavaVM failed";
        bridge_ = std::make_unique<kv::JniJavaBridge>(testVm(), kProbe);
        // The probe's log and the VM's output outlive a single test, so both are emptied before
        // each one.
        bridge_->callStaticString(kProbe, "takeLog", "()Ljava/lang/String;");
        takeJvmOutput();
    }
    std::string takeLog() {
        return bridge_->callStaticString(kProbe, "takeLog", "()Ljava/lang/String;");
    }
    std::unique_ptr<kv::JniJavaBridge> bridge_;
};

TEST_F(JniJavaBridgeTest, StaticCallsPassArgumentsInOrderAndReturnValues) {
    EXPECT_TRUE(
        bridge_->callStaticVoid(kProbe, "note", "(Ljava/lang/String;IZ)V", "first", 7, true));
    EXPECT_TRUE(
        bridge_->callStaticVoid(kProbe, "note", "(Ljava/lang/String;IZ)V", "second", -1, false));
    // The log holds both calls in the order made, with the int and the boolean in their places,
    // the negative number included.
    EXPECT_EQ(takeLog(), "note(first,7,true)note(second,-1,false)");
    EXPECT_EQ(bridge_->callStaticInt(kProbe, "add", "(II)I", 40, 2), 42);
    EXPECT_TRUE(bridge_->callStaticBool(kProbe, "isEven", "(I)Z", 10));
    EXPECT_FALSE(bridge_->callStaticBool(kProbe, "isEven", "(I)Z", 7));
    EXPECT_TRUE(bridge_->hasClass(kProbe));
    EXPECT_FALSE(bridge_->hasClass("kvtest/Nowhere"));
}

TEST_F(JniJavaBridgeTest, TextsCrossAsUtf16EvenWhenMalformed) {
    const std::string sig = std::string("(") + kStr + ")" + kStr;
    // The literal with the stray byte is split because b is a hex digit: written together, the
    // escape would take it in.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"\xe5\x88\x98\xe5\xa4\x87", "\xe5\x88\x98\xe5\xa4\x87"},  // two CJK characters
        {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},                // emoji outside the BMP
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},  // stray byte -> U+FFFD
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bridge_->callStaticString(kProbe, "echo", sig, c.in), c.out);
    // U+1F600 lies above U+FFFF and becomes the units D83D DE00, so Java counts 2. JNI's own
    // modified UTF-8 has no four-byte form, which is why such text has to cross as UTF-16.
    EXPECT_EQ(bridge_->callStaticInt(kProbe, "length", "(Ljava/lang/String;)I", "\xf0\x9f\x98\x80"),
              2);  // one surrogate pair
    // A null pointer arrives as a Java null, not as empty text; the probe answers it with this
    // marker.
    EXPECT_EQ(bridge_->callStaticString(kProbe, "echo", sig, static_cast<const char*>(nullptr)),
              "<null>");
}

TEST_F(JniJavaBridgeTest, InstanceCallsGoThroughTheStaticGetter) {
    EXPECT_TRUE(
        bridge_->callStaticObjectThen(kProbe, "getInstance", kGetInstance, "SDKLogin", "()V"));
    EXPECT_TRUE(bridge_->callStaticObjectThen(
        kProbe, "getInstance", kGetInstance, "sendNotification",
        "(IILjava/lang/String;Ljava/lang/String;)V", 3, 1700000000, "Food", "Granary is full"));
    // Fourteen arguments of mixed types, in the order of the descriptor. The creation time is
    // passed as a string here, though it looks like a number.
    EXPECT_TRUE(bridge_->callStaticObjectThen(
        kProbe, "getInstance", kGetInstance, "updatePlayerInfo",
        "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IIILjava/lang/String;"
        "Ljava/lang/String;ZIIILjava/lang/String;)V",
        12, "S12", "Guan", "10086", 30, 5, 900, "Peach", "1690000000", true, 12345, 77, 10086,
        "Elder"));
    EXPECT_EQ(takeLog(),
              "SDKLogin()sendNotification(3,1700000000,Food,Granary is full)"
              "updatePlayerInfo(12,S12,Guan,10086,30,5,900,Peach,1690000000,true,12345,77,10086,"
              "Elder)");
    EXPECT_EQ(bridge_->callStaticObjectThenString(kProbe, "getInstance", kGetInstance, "name",
                                                  "()Ljava/lang/String;"),
              "probe");
}

TEST_F(JniJavaBridgeTest, MissingTargetsAndJavaExceptionsAreSkippedWithALogLine) {
    kv::LogCapture logs;
    EXPECT_FALSE(bridge_->callStaticVoid(kProbe, "noSuchMethod", "()V"));
    EXPECT_TRUE(logs.contains("method kvtest/Probe.noSuchMethod()V not found, call skipped"));
    // The method exists, but JNI finds it by name and descriptor together, so another parameter
    // list counts as not found.
    EXPECT_FALSE(bridge_->callStaticVoid(kProbe, "note", "(I)V", 1));  // wrong signature
    EXPECT_TRUE(logs.contains("method kvtest/Probe.note(I)V not found"));
    EXPECT_FALSE(bridge_->callStaticVoid("kvtest/Gone", "x", "()V"));
    EXPECT_TRUE(logs.contains("class kvtest/Gone not found, call skipped"));
    // The getter yields no object here, so the instance method is not tried and the log names the
    // getter.
    EXPECT_FALSE(
        bridge_->callStaticObjectThen(kProbe, "getNobody", kGetInstance, "SDKLogin", "()V"));
    EXPECT_TRUE(logs.contains("kvtest/Probe.getNobody()Lkvtest/Probe; gave no object"));
    // The getter works this time; it is the lookup of the instance method that fails.
    EXPECT_FALSE(
        bridge_->callStaticObjectThen(kProbe, "getInstance", kGetInstance, "SdkPay", "()V"));
    // This method is found and does run: false also reports an exception thrown by Java.
    EXPECT_FALSE(bridge_->callStaticVoid(kProbe, "fail", "()V"));
    EXPECT_TRUE(logs.contains("kvtest/Probe.fail threw java.lang.IllegalStateException: probe"));
    // A failed string call gives empty text, which a caller cannot tell from a real empty answer.
    EXPECT_EQ(bridge_->callStaticString(kProbe, "echo", "(I)V", 3), "");  // checked before Java

    // Nothing is left pending: the next call works.
    EXPECT_EQ(bridge_->callStaticInt(kProbe, "add", "(II)I", 1, 2), 3);
    EXPECT_EQ(takeJvmOutput().find("WARNING"), std::string::npos);
}

TEST_F(JniJavaBridgeTest, NativeThreadsAreAttachedAndLocalReferencesReleased) {
    std::string fromThread;
    std::thread worker([&] {
        // A thread the VM has never seen: the bridge attaches it and, at exit, detaches it.
        for (int i = 0; i < 200; ++i) {
            fromThread =
                bridge_->callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                          "round " + std::to_string(i));
            bridge_->callStaticObjectThen(kProbe, "getInstance", kGetInstance, "SDKLogin", "()V");
        }
    });
    // Joining first makes fromThread readable here without a lock, and the thread's detaching is
    // over by then.
    worker.join();
    EXPECT_EQ(fromThread, "round 199");
    // Checked JNI warns when a thread holds more local references than its frame's capacity;
    // an attached thread without Java frames would keep every leaked one.
    EXPECT_EQ(takeJvmOutput().find("local refs"), std::string::npos);
    // The echo calls are not logged, so the expected length is 200 times the 10 characters of one
    // entry; a lost or doubled call changes it.
    EXPECT_EQ(takeLog().size(), 200 * std::string("SDKLogin()").size());
}

}  // namespace

#endif  // KV_HAVE_JVM_TEST
