// The Java activity's native methods, called the way the VM would, over a small stand-in for
// the JNI environment that serves UTF-16 strings and counts what is released.
#if KV_HAVE_JNI_ENTRIES

#include <gtest/gtest.h>
#include <jni.h>

#include "engine/settings/UserSettings.h"
#include "tests/app/AppTestSupport.h"

extern "C" {
// Declared by hand with C linkage, as the VM finds them by name. Such names carry no parameter
// types, so the linker would not notice a signature here that differs from the definition.
void Java_com_tarvik_vexa_kelvora_nativeCloseScene(JNIEnv*, jobject);
void Java_com_tarvik_vexa_kelvora_nativeSendNotification(JNIEnv*, jobject);
void Java_com_tarvik_vexa_kelvora_nativeSetDeviceId(JNIEnv*, jobject, jstring);
void Java_com_tarvik_vexa_kelvora_nativeSetInfo(JNIEnv*, jobject, jstring, jstring, jstring);
void Java_com_tarvik_vexa_kelvora_nativePaySuccess(JNIEnv*, jobject);
void Java_org_kelvora_engine_KvRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
}

namespace {

// Stands in for the VM: a jstring is really a pointer to a u16string owned by the test. Only three
// slots of the function table are filled; the others stay null, so native code that used another
// JNI function would call a null pointer.
struct FakeJni {
    FakeJni() {
        table.GetStringLength = [](JNIEnv*, jstring s) {
            return static_cast<jsize>(text(s).size());
        };
        table.GetStringChars = [](JNIEnv* env, jstring s, jboolean*) {
            // No copy is made: the caller gets the string's own buffer, and the counter goes up
            // until the matching release. The copy flag is left unwritten.
            ++self(env).held;
            return reinterpret_cast<const jchar*>(text(s).data());
        };
        table.ReleaseStringChars = [](JNIEnv* env, jstring, const jchar*) { --self(env).held; };
        // The environment points into this same object, so a copied FakeJni would still use the
        // table of the original.
        env.functions = &table;
    }
    static const std::u16string& text(jstring s) {
        return *reinterpret_cast<const std::u16string*>(s);
    }
    static FakeJni& self(JNIEnv* e) {
        // The callbacks are plain function pointers and receive only the JNIEnv, so the owner is
        // found by stepping back from env by its offset. This holds only for an env that is a
        // member of a FakeJni.
        return *reinterpret_cast<FakeJni*>(reinterpret_cast<char*>(e) - offsetof(FakeJni, env));
    }
    static jstring str(const std::u16string& s) {
        return reinterpret_cast<jstring>(const_cast<std::u16string*>(&s));
    }

    JNINativeInterface_ table{};
    JNIEnv env{};
    int held = 0;  // strings taken and not released yet
};

// The base fixture does not start the application, so entries here run without one unless the test
// calls nativeInit.
class JniEntriesTest : public apptest::LaunchTest {
protected:
    FakeJni jni_;
    JNIEnv* env() { return &jni_.env; }
};

TEST_F(JniEntriesTest, SetInfoNeedsOneString) {
    std::vector<std::string> got;
    AppHooks::instance().sdkSetInfo = [&](const std::string& u, const std::string& t,
                                          const std::string& c) {
        got = {u, t, c};
    };
    Java_com_tarvik_vexa_kelvora_nativeSetInfo(env(), nullptr, nullptr, nullptr, nullptr);
    // A call of the hook would have stored three strings, even empty ones, so an empty list proves
    // it was not called.
    EXPECT_TRUE(got.empty());
    const std::u16string token = u"tok-\u00e9";
    Java_com_tarvik_vexa_kelvora_nativeSetInfo(env(), nullptr, nullptr, FakeJni::str(token),
                                               nullptr);
    // One string is enough, and the two null arguments do not stop the call. U+00E9 is a single
    // UTF-16 unit but becomes the two bytes c3 a9.
    EXPECT_EQ(got, (std::vector<std::string>{"", "tok-\xc3\xa9", ""}));
    EXPECT_EQ(jni_.held, 0);
}

TEST_F(JniEntriesTest, DeviceIdGoesToTheUserSettings) {
    kv::UserSettings& settings = kv::UserSettings::instance();
    Java_com_tarvik_vexa_kelvora_nativeSetDeviceId(env(), nullptr, nullptr);
    EXPECT_FALSE(settings.has("deviceSingleId"));
    const std::u16string id = u"device-42-\U0001F600";  // a surrogate pair survives as UTF-8
    Java_com_tarvik_vexa_kelvora_nativeSetDeviceId(env(), nullptr, FakeJni::str(id));
    // U+1F600 arrives as the two units D83D and DE00, which must be joined into one code point to
    // give the four bytes f0 9f 98 80; converted one by one they would give six.
    EXPECT_EQ(settings.getString("deviceSingleId"), "device-42-\xf0\x9f\x98\x80");
    EXPECT_EQ(jni_.held, 0);
    settings.reload();  // it is on disk
    EXPECT_EQ(settings.getString("deviceSingleId"), "device-42-\xf0\x9f\x98\x80");
}

TEST_F(JniEntriesTest, InitStartsOnceAndCloseLeavesTheLogo) {
    int logins = 0;
    Java_org_kelvora_engine_KvRenderer_nativeInit(env(), nullptr, 1280, 720);
    // Set after the first init, because the start installs its own login hook. The second init
    // must not start again, or it would replace this one and the count below would stay 0.
    AppHooks::instance().showSdkLogin = [&] { ++logins; };  // in place of the SDK bridge
    Java_org_kelvora_engine_KvRenderer_nativeInit(env(), nullptr, 640, 480);
    EXPECT_EQ(kv::Director::instance().getFrameSize(), kv::Size(1280, 720));
    EXPECT_NE(CPreLoginScene::sm_gpPreLogin, nullptr);
    Java_com_tarvik_vexa_kelvora_nativeCloseScene(env(), nullptr);
    // The second close finds the logo already left, so the login is shown once.
    Java_com_tarvik_vexa_kelvora_nativeCloseScene(env(), nullptr);
    EXPECT_EQ(CPreLoginScene::sm_gpPreLogin, nullptr);
    EXPECT_EQ(logins, 1);
}

TEST_F(JniEntriesTest, NotificationsAndPayment) {
    Java_com_tarvik_vexa_kelvora_nativeSendNotification(env(), nullptr);
    Java_com_tarvik_vexa_kelvora_nativeSendNotification(env(), nullptr);
    // The first notification loads the module and the second reuses it, while each one registers:
    // one load, two registrations.
    EXPECT_EQ(global("notificationModuleLoads"), "1");
    EXPECT_EQ(global("notificationsRegistered"), "2");

    int polls = 0;
    Java_com_tarvik_vexa_kelvora_nativePaySuccess(env(), nullptr);
    EXPECT_TRUE(log_.contains("payment polling (CPayMgr): not available yet"));
    // The payment reported before the hook existed is only logged and not kept for later, so the
    // count ends at 1.
    AppHooks::instance().startPayPolling = [&] { ++polls; };
    Java_com_tarvik_vexa_kelvora_nativePaySuccess(env(), nullptr);
    EXPECT_EQ(polls, 1);
}

}  // namespace

#endif  // KV_HAVE_JNI_ENTRIES
