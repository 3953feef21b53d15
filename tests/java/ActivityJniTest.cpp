// The game's activity class in a real JVM: Java calls the library's native methods, and the
// library calls the activity's methods back, each through JNI with its own signature. The
// native methods are the library's exported entry points, registered with the VM under the
// activity's method names, so a wrong name or signature fails the registration.
#if KV_HAVE_JVM_TEST && KV_HAVE_JNI_ENTRIES

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Classes/app/MainLayer.h"
#include "Classes/app/PreLoginScene.h"
#include "Classes/app/Wiring.h"
#include "Classes/app/base/AppHooks.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/login/CLoginMgr.h"
#include "Classes/net/login/Third.h"
#include "Classes/net/pay/PayMgr.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/config/DeploySettings.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/platform/java/Java.h"
#include "engine/platform/java/jni/JniJavaBridge.h"
#include "engine/script/ScriptHost.h"
#include "engine/settings/UserSettings.h"
#include "tests/java/TestVm.h"
#include "tests/support/TempDir.h"

extern "C" {
// SetUp calls this by hand, in the way the VM does when System.loadLibrary loads a library.
jint JNI_OnLoad(JavaVM* vm, void* reserved);
void Java_com_tarvik_vexa_kelvora_nativeCloseScene(JNIEnv*, jobject);
void Java_com_tarvik_vexa_kelvora_nativeSendNotification(JNIEnv*, jobject);
void Java_com_tarvik_vexa_kelvora_nativeSetDeviceId(JNIEnv*, jobject, jstring);
void Java_com_tarvik_vexa_kelvora_nativeSetInfo(JNIEnv*, jobject, jstring, jstring, jstring);
void Java_com_tarvik_vexa_kelvora_nativePaySuccess(JNIEnv*, jobject);
}

namespace {

constexpr const char* kActivity = "com/tarvik/vexa/kelvora";
// Type descriptor of a Java string, joined into the method signatures below.
constexpr const char* kStr = "Ljava/lang/String;";

// The activity's native methods, as its class declares them.
bool registerNatives(JNIEnv* env) {
    jclass cls = env->FindClass(kActivity);
    if (!cls) return false;
    // Each entry ties a Java method name and its descriptor to a C function. The VM looks up the
    // pair, so a changed parameter list must be changed here and in the Java class together. The
    // casts are there because JNINativeMethod has plain char pointers.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeCloseScene"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_tarvik_vexa_kelvora_nativeCloseScene)},
        {const_cast<char*>("nativeSendNotification"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_tarvik_vexa_kelvora_nativeSendNotification)},
        {const_cast<char*>("nativeSetDeviceId"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_tarvik_vexa_kelvora_nativeSetDeviceId)},
        {const_cast<char*>("nativeSetInfo"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_tarvik_vexa_kelvora_nativeSetInfo)},
        {const_cast<char*>("nativePaySuccess"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_tarvik_vexa_kelvora_nativePaySuccess)},
    };
    // The count must equal the number of entries above: a smaller one leaves methods unbound, a
    // larger one reads past the array.
    const bool ok = env->RegisterNatives(cls, methods, 5) == JNI_OK;
    // A failed registration leaves a Java exception pending, and most JNI calls are not allowed
    // until it is cleared. The failure itself is already kept in ok.
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return ok;
}

// Two ways through JNI meet here. driver_ plays the activity's Java code and calls its static
// methods, which enter the library through the native entry points; the library answers through
// the bridge that JNI_OnLoad sets up, and the activity writes those calls to a log that takeLog
// reads. The library's state sits in process-wide singletons, so TearDown has to reset whatever a
// test touches.
class ActivityJniTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaVM* vm = kvjava::testVm();
        ASSERT_NE(vm, nullptr);
        driver_ = std::make_unique<kv::JniJavaBridge>(vm, kActivity);
        // Native methods stay bound to the class, so one registration serves all tests of the
        // process. The static keeps the result, and a failure therefore fails each later test too.
        static const bool registered = registerNatives(driver_->env());
        ASSERT_TRUE(registered);
        // The library's load hook: calls into Java go through the VM from now on.
        ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
        // Discards calls logged earlier, so that a test sees only its own.
        takeLog();

        kv::FileSystem& fs = kv::FileSystem::instance();
        // Saved before the change below, as TearDown puts both back.
        savedPaths_ = fs.searchPaths();
        savedWritable_ = fs.writableDir();
        fs.setSearchPaths({KV_SOURCE_DIR "/content"});
        fs.setWritableDir(writable_.path());
        // The reload follows the switch of the writable folder, here and in TearDown, so that
        // settings held from the former folder do not carry over.
        kv::UserSettings::instance().reload();
        kv::Director::instance().reset();
        kv::ScriptHost::instance().reset();
        // Has to follow the script host's reset, which would otherwise drop the bindings again.
        ASSERT_TRUE(openGameBindings());
        installLoginServices();
        MessageHooks& hooks = MessageHooks::instance();
        // Records the text instead of showing a box. The callback is dropped, so nothing that
        // waits for the box to be confirmed runs in these tests.
        hooks.messageBox = [this](const std::string& text, std::function<void()>) {
            boxes_.push_back(text);
        };
        // Keeps a request to quit from ending the test process.
        hooks.exitProcess = [](int) {};
    }
    void TearDown() override {
        // Ends the polling that a reported payment starts, before the objects it may use are
        // reset.
        CPayMgr::GetInst()->haltPay();
        CMainLayer::DestroyInstance();
        CUIManager::purgeInstance();
        CVXObjectManager::GetInst()->ClearAllObject();
        kv::Director::instance().reset();
        kv::AutoreleasePool::instance().drain();
        AppHooks::instance().clear();
        MessageHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        CLoginMgr::GetInst()->resetForTests();
        Third::Inst()->resetForTests();
        CUserdata::GetInst()->resetForTests();
        kv::DeploySettings::instance().resetToDefaults();
        // Detaches the library from Java; driver_ is a bridge of its own and is not affected.
        kv::Java::setBridge(nullptr);
        kv::ScriptHost::instance().reset();
        CGameDataMgr::purge();
        kv::FileSystem& fs = kv::FileSystem::instance();
        fs.setSearchPaths(savedPaths_);
        fs.setWritableDir(savedWritable_);
        kv::UserSettings::instance().reload();
        // Checked JNI reports misuse as WARNING lines in the VM's output, so a test whose
        // expectations all hold still fails here if a call broke the JNI rules.
        EXPECT_EQ(kvjava::takeJvmOutput().find("WARNING"), std::string::npos);
    }

    // Java: a static method of the activity class, as the activity's own code would call it.
    template <class... A>
    void java(const char* method, const std::string& sig, A&&... args) {
        // A failed ASSERT leaves only this helper, so the test goes on after it. The call gives
        // false when the method is not found or when Java throws.
        ASSERT_TRUE(driver_->callStaticVoid(kActivity, method, sig, std::forward<A>(args)...))
            << method;
    }
    // What the library called on the activity since the last look.
    std::string takeLog() {
        return driver_->callStaticString(kActivity, "takeLog", "()Ljava/lang/String;");
    }
    static void frames(double seconds) {
        // The small margin absorbs rounding: ten additions of 0.1 give 0.9999999999999999, and
        // without it frames(1.0) would run an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) kv::Director::instance().mainLoop(0.1);
    }

    std::unique_ptr<kv::JniJavaBridge> driver_;  // the test's own way into Java
    // As a member it outlives TearDown, so the folder is still there while the settings and paths
    // are put back.
    kvtest::TempDir writable_;
    kv::LogCapture log_;
    std::vector<std::string> boxes_;

private:
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

TEST_F(ActivityJniTest, DeviceIdAndSdkResultArriveAsUtf8) {
    // The three bytes after the dash are one character, U+5218: a single UTF-16 unit in Java, and
    // the same three bytes again once stored.
    java("setDeviceId", std::string("(") + kStr + ")V", "dev-\xe5\x88\x98");
    EXPECT_EQ(kv::UserSettings::instance().getString("deviceSingleId"), "dev-\xe5\x88\x98");

    // All three null: nothing happens.
    const std::string setInfoSig = std::string("(") + kStr + kStr + kStr + ")V";
    // The casts give the helper's template a string type; a bare nullptr would be deduced as
    // nullptr_t.
    java("setInfo", setInfoSig, static_cast<const char*>(nullptr),
         static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_TRUE(boxes_.empty());
    // Before the login panel: only the box.
    java("setInfo", setInfoSig, "u1", "t1", "Chan");
    EXPECT_EQ(boxes_, (std::vector<std::string>{getLocalStringValue("E_STR_LOGIN_SUCC")}));
    // With the panel up the identity is kept (a null token as empty text).
    CLoginMgr::GetInst()->SetIsLoginPanel(true);
    // A loopback port where normally nobody listens: the request for the server list fails without
    // leaving the machine, which gives the "server error" line expected below.
    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl,
                                       "http://127.0.0.1:1/list");
    java("setInfo", setInfoSig, "u2", static_cast<const char*>(nullptr), "Chan");
    EXPECT_EQ(Third::Inst()->getUid(), "u2");
    EXPECT_EQ(Third::Inst()->getSdkToken(), "");
    EXPECT_EQ(Third::Inst()->getChannel(), "Chan");
    // The channel is kept as it came, "Chan", while the sign equals the one made from its
    // lower-case form.
    EXPECT_EQ(Third::Inst()->getSign(), Third::makeSign("chan"));
    EXPECT_TRUE(log_.contains("server error"));
}

TEST_F(ActivityJniTest, PaymentAndNotificationsRoundTrip) {
    java("paySuccess", "()V");
    EXPECT_TRUE(CPayMgr::GetInst()->isPolling());

    // A package.preload entry is what require tries first, so this function stands for the module
    // and the content's own script is not loaded. It registers one notification with known values.
    ASSERT_TRUE(kv::ScriptHost::instance().executeString(
        "package.preload['ceremony/helper/notifications'] = function()"
        "  function registerAllNotifications()"
        "    CNotificationHelper.sharedHelper():registerNotification(7, 'Title', "
        "'Granary \xe5\x88\x98', 1234)"
        "  end return true end"));
    java("sendNotificationNow", "()V");
    // The script gives the time last, while Java receives it second, right after the id 7.
    EXPECT_EQ(takeLog(), "sendNotification(7,1234,Title,Granary \xe5\x88\x98)");
}

TEST_F(ActivityJniTest, ClosingTheLogoOpensTheSdkLogin) {
    kv::Director::instance().runWithScene(CPreLoginScene::create());
    java("closeScene", "()V");
    EXPECT_EQ(CPreLoginScene::sm_gpPreLogin, nullptr);
    // The scene is gone at once but the login is not yet asked for: it comes with the frames run
    // next, within 0.6 seconds.
    EXPECT_EQ(takeLog(), "");
    frames(0.6);
    EXPECT_EQ(takeLog(), "SDKLogin()");
    java("closeScene", "()V");  // the logo is gone: nothing more
    frames(1.0);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(ActivityJniTest, PlayerInformationAndPaymentReachJavaInOrder) {
    CVXObjectManager::GetInst()->CreateVXObject(0, OBJECT_TYPE_SELF);
    // There is no self object to fetch until the line above has created it.
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    self->InitInfo(kv::JsonDocument::parse(R"({"un":"Guan","create":1690000000})"));
    self->InitStatus(kv::JsonDocument::parse(R"({"level":30,"vip":5,"cash":900})"));
    CUserdata::GetInst()->SetUserID(10086);
    // The server number 12 goes into the server map, the stored setting and the global data, so
    // that they agree; the map entry also supplies the name S12.
    CUserdata::GetInst()->InitServerMap(12, "S12", "http://gw", 12, 1);
    kv::UserSettings::instance().setInteger("serverID", 12);
    CGlobalData::GetInst()->SetServerID(12);
    CGlobalData::GetInst()->setOpenID("op");
    // These globals stand for the game scripts that the library asks for legion and strength. The
    // values all differ, so a swapped argument shows: Peach arrives eighth, 12345 eleventh, 77
    // twelfth and Elder last.
    ASSERT_TRUE(kv::ScriptHost::instance().executeString(
        "function getLegionNameAPI() return 'Peach' end"
        " function getLegionIdAPI() return 77 end"
        " function getLegionRoleNameAPI() return 'Elder' end"
        " function getPlayerFightForceAPI() return 12345 end"));

    // The flag arrives as the tenth argument; the user id 10086 is passed twice, fourth and
    // thirteenth.
    Third::Inst()->updatePlayerInfo(true);
    EXPECT_EQ(takeLog(),
              "updatePlayerInfo(12,S12,Guan,10086,30,5,900,Peach,1690000000,true,12345,77,10086,"
              "Elder)");
    Third::Inst()->setBuyCashNum(6, 60, "pack", "note");
    const std::string pay = takeLog();
    // The order number joins the server, the open id and fourteen digits starting with 20 that are
    // not fixed, hence a pattern. It must match the whole log, so a second call to Java would fail
    // it too.
    EXPECT_TRUE(std::regex_match(
        pay,
        std::regex(R"(SdkPay\(12,S12,Guan,10086,30,5,900,Peach,12-op-20\d{12},pack,6,60,note\))")))
        << pay;
}

}  // namespace

#endif  // KV_HAVE_JVM_TEST && KV_HAVE_JNI_ENTRIES
