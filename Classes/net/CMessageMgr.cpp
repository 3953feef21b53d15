/*
 * Sends game requests over HTTP and routes each answer to a C++ member callback or a script
 * handler. Foreground requests run one at a time per manager: beginForeground refuses while ready_
 * is false, the request method fills the requester slots and calls send, and the answer callback
 * sets ready_ again. Background requests ignore ready_; their requesters wait in maps keyed by act
 * and mod, which the answer repeats so that it can be matched. The manager owns the script
 * handlers it is given and releases them after the call, or when they are dropped or replaced.
 */
#include "Classes/net/CMessageMgr.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/HttpDelivery.h"
#include "Classes/net/MessageHooks.h"
#include "engine/crypto/Base64.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlEncode.h"
#include "engine/script/ScriptHost.h"

namespace {

CMessageMgr* g_shared = nullptr;
kv::HttpClient* g_client = nullptr;

kv::HttpClient& httpClient() {
    // A client set through setHttpClient takes precedence over the engine's own.
    return g_client ? *g_client : kv::HttpClient::instance();
}

kv::ScriptHandlerMgr& scriptHandlers() {
    return kv::ScriptHost::instance().handlers();
}

// Releases a script handler when the scope ends, whatever path it takes.
struct HandlerRelease {
    // 0 stands for no handler.
    int handle;
    ~HandlerRelease() {
        if (handle) scriptHandlers().release(handle);
    }
};

void showBox(const char* key, std::function<void()> onConfirm = {}) {
    MessageHooks::instance().messageBox(getLocalStringValue(key), std::move(onConfirm));
}

// How a dropped request is named in the log.
std::string requestName(const std::string& act, const std::string& mod) {
    return "act \"" + act + "\" mod \"" + mod + "\"";
}

// A query may carry the login identity; the log gets the address only.
std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

std::string backgroundKey(const std::string& act, const std::string& mod) {
    return act + mod;
}

}  // namespace

// --- instances

CMessageMgr* CMessageMgr::GetInst() {
    // This reference belongs to g_shared until purgeInstance gives it back; a later GetInst then
    // creates a new manager.
    if (!g_shared) g_shared = new CMessageMgr(true);
    return g_shared;
}

// The caller does not own the result: after the autorelease it lives on only through a reference
// the caller takes or through a request in flight.
CMessageMgr* CMessageMgr::GetNewInst(bool showLoading) {
    auto* mgr = new CMessageMgr(showLoading);
    mgr->autorelease();
    return mgr;
}

void CMessageMgr::purgeInstance() {
    // The pointer is emptied before the release, so code run by the destructor cannot reach the
    // dying manager through g_shared.
    if (CMessageMgr* mgr = std::exchange(g_shared, nullptr)) mgr->release();
}

void CMessageMgr::setHttpClient(kv::HttpClient* client) {
    // Delivery on the previous client ends before the switch; setting the same client again leaves
    // it running.
    if (g_client && g_client != client) HttpDelivery::instance().stop(*g_client);
    g_client = client;
}

CMessageMgr::CMessageMgr(bool showLoading)
    : showLoading_(showLoading), inflateBuffer_(new char[kInflateBufferSize]) {}

// Handlers still waiting for an answer are released here, since nothing else knows their handles.
CMessageMgr::~CMessageMgr() {
    releaseHandler(scriptHandler_);
    releaseHandler(feedbackHandler_);
    for (auto& [key, handler] : backgroundHandlers_) releaseHandler(handler);
}

// Takes the slot by reference and sets it to 0, so releasing the same slot twice does nothing the
// second time.
void CMessageMgr::releaseHandler(int& handler) {
    if (handler) scriptHandlers().release(handler);
    handler = 0;
}

void CMessageMgr::onAccountOffLine() {
    MessageHooks::instance().exitProcess(-1);
}

// --- requests

std::string CMessageMgr::requestBody(int seq, const std::string& act, const std::string& mod,
                                     const std::string& args) const {
    const CGlobalData& login = *CGlobalData::GetInst();
    // Read once, so that the signature and the stime field carry the same second.
    int64_t stime = static_cast<int64_t>(std::time(nullptr));
    // Every value is form-encoded, so no text (player text inside args included) can end a
    // field early or add one; nothing is cut, so the signature always arrives.
    return kv::buildFormBody({{"seq", std::to_string(seq)},
                              {"uid", std::to_string(login.getUserID())},
                              {"openid", login.getOpenID()},
                              {"act", act},
                              {"auth_key", login.getAuthKey()},
                              {"auth_time", std::to_string(login.getAuthTime())},
                              {"mod", mod},
                              {"args", args},
                              {"sig", generateSignature(stime)},
                              {"stime", std::to_string(stime)}});
}

// Checks for a running request and starts the loading indicator, but leaves ready_ alone: each
// caller clears it after send. The text in what is used only for the log.
bool CMessageMgr::beginForeground(const std::string& what) {
    if (!ready_) {
        // Lost for good: the caller's callback never comes, so say so.
        kv::log("CMessageMgr: busy with a foreground request, dropped %s", what.c_str());
        return false;
    }
    if (showLoading_) CLoadingAction::GetInst()->start();
    return true;
}

// A null body makes a GET; an empty but present one is still a POST. onAnswer is the member that
// handles the result, successful or not.
void CMessageMgr::send(const std::string& url, const std::string* body,
                       void (CMessageMgr::*onAnswer)(const kv::HttpResponse&), bool foreground) {
    kv::HttpRequest request;
    request.url = url;
    request.method = body ? kv::HttpMethod::Post : kv::HttpMethod::Get;
    if (body) request.body = *body;
    // Background requests keep the request's default connect time-out.
    if (foreground) request.connectTimeout = std::chrono::seconds(kConnectTimeoutSeconds);
    // The request keeps the manager alive until its answer has been handled.
    request.target = this;
    request.callback = [this, onAnswer](const kv::HttpResponse& r) { (this->*onAnswer)(r); };
    kv::HttpClient& client = httpClient();
    HttpDelivery::instance().ensure(client);
    client.send(std::move(request));
}

void CMessageMgr::RequestPost(const std::string& url, const std::string& act,
                              const std::string& mod, const std::string& args, kv::Ref* target,
                              SEL_JsonResponse callback) {
    // Returning before anything is touched keeps the running request's requester in place and uses
    // up no sequence number.
    if (!beginForeground(requestName(act, mod))) return;
    // OnResponseCb prefers a script handler to a native callback, so a leftover one would take
    // this answer.
    releaseHandler(scriptHandler_);
    std::string body = requestBody(++sequence_, act, mod, args);
    target_ = target;
    callback_ = callback;
    send(url, &body, &CMessageMgr::OnResponseCb, true);
    ready_ = false;
}

void CMessageMgr::RequestPost2(const std::string& url, const std::string& act,
                               const std::string& mod, const std::string& args, int handler) {
    if (!beginForeground(requestName(act, mod))) {
        // Dropped: nothing will ever call this handler.
        releaseHandler(handler);
        return;
    }
    releaseHandler(scriptHandler_);
    std::string body = requestBody(++sequence_, act, mod, args);
    scriptHandler_ = handler;
    // The native slots are emptied so that this answer belongs to the script handler alone.
    target_.reset();
    callback_ = nullptr;
    send(url, &body, &CMessageMgr::OnResponseCb, true);
    ready_ = false;
}

void CMessageMgr::RequestPostBackground(const std::string& url, const std::string& act,
                                        const std::string& mod, const std::string& args,
                                        kv::Ref* target, SEL_JsonResponse callback) {
    // Background requests send the fixed seq 1 and leave sequence_ to the foreground posts.
    std::string body = requestBody(1, act, mod, args);
    // One slot per act and mod: a second request under the same key replaces the first one's
    // requester.
    background_[backgroundKey(act, mod)] = BackgroundSlot{target, callback};
    send(url, &body, &CMessageMgr::OnBackgroundResponseCb, false);
}

void CMessageMgr::RequestPostBackground2(const std::string& url, const std::string& act,
                                         const std::string& mod, const std::string& args,
                                         int handler) {
    std::string body = requestBody(1, act, mod, args);
    // A new key starts with handler 0, which releaseHandler ignores.
    int& stored = backgroundHandlers_[backgroundKey(act, mod)];
    // The same handler registered again must survive, because it is stored right after.
    if (stored != handler) releaseHandler(stored);
    stored = handler;
    send(url, &body, &CMessageMgr::OnBackgroundResponseCb, false);
}

void CMessageMgr::RequestGet(const std::string& url, kv::Ref* target, SEL_JsonResponse callback) {
    if (!beginForeground("a GET of " + withoutQuery(url))) return;
    target_ = target;
    callback_ = callback;
    send(url, nullptr, &CMessageMgr::OnResponseCb, true);
    ready_ = false;
    // As in RequestPost, a remaining script handler would be called instead of the native
    // callback.
    releaseHandler(scriptHandler_);
}

void CMessageMgr::RequestGetFeedBackScriptHandler(const std::string& content, int handler) {
    if (!beginForeground("the feedback")) {
        releaseHandler(handler);
        return;
    }
    const CGlobalData& login = *CGlobalData::GetInst();
    // Base64 output can hold plus signs, slashes and equals signs, so the quoted text is
    // URL-encoded as well: the content hi becomes aGk= and is sent as %22aGk%3D%22.
    std::string url = login.getFeedbackUrl() + "?sid=" + std::to_string(login.getServerID()) +
                      "&openid=" + kv::urlEncode(login.getOpenID()) +
                      "&content=" + kv::urlEncode("\"" + kv::base64Encode(content) + "\"");
    send(url, nullptr, &CMessageMgr::OnFeedBackResponseCb, true);
    ready_ = false;
    if (feedbackHandler_ != handler) releaseHandler(feedbackHandler_);
    feedbackHandler_ = handler;
    target_.reset();
    callback_ = nullptr;
}

// --- answers

void CMessageMgr::OnResponseCb(const kv::HttpResponse& response) {
    // Set before any of the returns below, so the manager accepts requests again after a failure
    // too, and already inside the callback.
    ready_ = true;
    if (showLoading_) CLoadingAction::GetInst()->stop();
    // The requester is taken out of its slot before anything runs: a callback may well send the
    // next request, which fills the slots again.
    kv::RefPtr<kv::Ref> target = std::move(target_);
    target_.reset();
    SEL_JsonResponse callback = std::exchange(callback_, nullptr);
    // Held by the scope from here on, so the early returns release the handler without calling it.
    HandlerRelease handler{std::exchange(scriptHandler_, 0)};

    if (!response.succeeded) {
        showBox("E_STR_NET_ABNORMAL");
        return;
    }
    // The scripts are asked before the body is decoded: with an outdated login the answer is
    // discarded, and confirming the box ends the process.
    if (executeIntegerFunc("PlayerCoreData_isLoginOutOfDate", "") == 1) {
        executeVoidFunc("PlayerCoreData_markLoginDateDigital", "");
        showBox("E_STR_LOGIN_OUT_OF_DATE", &CMessageMgr::onAccountOffLine);
        return;
    }
    std::unique_ptr<kv::JsonDocument> answer = decodeResponse(response.body);
    if (!applyAnswer(*answer)) return;

    // A script handler gets the answer as text; a native callback gets a pointer that is valid
    // only during the call. The local target reference keeps the requester alive until then.
    if (handler.handle) {
        scriptHandlers().call(handler.handle, answer->toString());
    } else if (target && callback) {
        (target.get()->*callback)(answer.get());
    }
    // The dictionary dies here, after the callback; then the target is released.
}

// Applies what every foreground answer may carry and tells whether the requester should get it.
// Codes 4 and 2 end here with a box; any other nonzero code, including -1 for a missing one, shows
// the error prompt and still goes on to the requester.
bool CMessageMgr::applyAnswer(kv::JsonDocument& answer) {
    int code = answer.getInt("code", -1);
    if (code == 4) {
        showBox("E_STR_NET_RELOGIN", &CMessageMgr::onAccountOffLine);
        return false;
    }
    if (code == 2) {
        showBox("E_STR_SERVER_RESET_DESC");
        return false;
    }
    if (code != 0) {
        kv::ScriptHost::instance().executeString("require ('ceremony/error_msg')");
        kv::JsonValue desc = answer.get("desc");
        // The local string keeps the characters alive for the c_str() passed below; a desc that is
        // no text is passed as null.
        std::string descText = desc.asString();
        executeVoidFunc("ErrorMsgPromptAPI", "ds", code,
                        desc.isString() ? descText.c_str() : nullptr);
    }

    // A missing member reads as -1 and counts as not set, so an answer without have_gift hides the
    // gift flag.
    int haveGift = answer.getInt("have_gift", -1);
    int haveHung = answer.getInt("have_hung", -1);
    int finishedSeven = answer.getInt("finished_seven", -1);
    int finishedTask = answer.getInt("finished_task", -1);
    int havePay = answer.getInt("have_pay", -1);

    MessageHooks& hooks = MessageHooks::instance();
    // Without the player's own object (before the login data arrived) there is nobody to ask
    // for the cash; the answer itself still goes on.
    if (havePay == 1 && hooks.selfObjectExists()) hooks.requestUserCash();

    executeVoidFunc(haveGift == 1 ? "showGiftFlag" : "hideGiftFlag", "");
    executeVoidFunc(haveHung == 1 ? "showHookFlag" : "hideHookFlag", "");
    executeVoidFunc(finishedSeven == 1 ? "showSevenDaysFlag" : "hideSevenDaysFlag", "");
    executeVoidFunc(finishedTask == 1 ? "showDailyTaskFlag" : "hideDailyTaskFlag", "");

    int64_t serverTime = answer.getInt64("serverTime", 0);
    // An answer without a positive serverTime leaves the clock as it was.
    if (serverTime > 0) hooks.setServerTime(serverTime);
    return true;
}

// Background answers skip applyAnswer: codes, flags and server time in them are left to the
// requester, and a failed transfer is only logged, without a box.
void CMessageMgr::OnBackgroundResponseCb(const kv::HttpResponse& response) {
    if (!response.succeeded) {
        kv::log("BackgroundResponseCb failed.");
        return;
    }
    std::unique_ptr<kv::JsonDocument> answer = decodeResponse(response.body);
    std::string key = backgroundKey(answer->getString("act"), answer->getString("mod"));

    // Slots are emptied before the call, so a callback that asks again under the same key
    // keeps its new slot.
    auto h = backgroundHandlers_.find(key);
    if (h != backgroundHandlers_.end() && h->second != 0) {
        // The handle is copied out first, because erase invalidates the iterator.
        HandlerRelease handler{h->second};
        backgroundHandlers_.erase(h);
        scriptHandlers().call(handler.handle, answer->toString());
        return;
    }
    if (h != backgroundHandlers_.end()) backgroundHandlers_.erase(h);
    auto t = background_.find(key);
    if (t == background_.end() || !t->second.target || !t->second.callback) return;
    // Moved out before the erase, so the target stays referenced during the call.
    BackgroundSlot slot = std::move(t->second);
    background_.erase(t);
    (slot.target.get()->*slot.callback)(answer.get());
}

void CMessageMgr::OnFeedBackResponseCb(const kv::HttpResponse& response) {
    ready_ = true;
    if (showLoading_) CLoadingAction::GetInst()->stop();
    // The handler only learns that the transfer succeeded: it gets an empty object whatever the
    // server wrote, and after a failure it is released without being called.
    HandlerRelease handler{std::exchange(feedbackHandler_, 0)};
    if (!response.succeeded) {
        kv::log("Feedback failed.");
        return;
    }
    if (handler.handle) scriptHandlers().call(handler.handle, std::string("{}"));
}
