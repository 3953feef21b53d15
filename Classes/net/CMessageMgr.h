#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

namespace kv {
class HttpClient;
struct HttpResponse;
}  // namespace kv

// A member operation of a target that takes the decoded answer. The dictionary belongs to the
// manager and dies when the callback returns: copy what is needed later.
using SEL_JsonResponse = void (kv::Ref::*)(kv::JsonDocument*);
// No parentheses around the argument: &(Class::method) would not name a member.
#define json_response_selector(_SELECTOR) \
    static_cast<SEL_JsonResponse>(&_SELECTOR)  // NOLINT(bugprone-macro-parentheses)

// The signature of a request sent at `stime`: the first 10 lowercase hex digits of the MD5 of
// "<request salt>|||<user id>---<stime>" (salt from the deployment, user id from the login
// record).
std::string generateSignature(int64_t stime);

// Every exchange with the game server. A request names an action `act` of a module `mod` with
// its arguments as JSON text `args`; the manager signs it with the login identity, posts it,
// decodes the answer, applies what every answer carries (codes, the city's status flags, the
// server time) and hands the dictionary to the requester.
//
// Foreground requests (RequestPost*, RequestGet, feedback) are one at a time: one made while
// another is out is dropped silently. Background requests run side by side, one per act+mod;
// the server echoes act and mod in their answers, which is how an answer finds its callback.
//
// Targets are retained from the request until their callback has returned (or the request
// failed); script handlers are released after their one call. All main thread.
class CMessageMgr : public kv::Ref {
public:
    // The shared manager (created on first use, shows the loading indicator).
    static CMessageMgr* GetInst();
    // A new independent manager (autoreleased) with its own ready flag and pending slots.
    static CMessageMgr* GetNewInst(bool showLoading);
    // Releases the shared manager.
    static void purgeInstance();

    // Foreground POST: the target's callback gets the dictionary.
    void RequestPost(const std::string& url, const std::string& act, const std::string& mod,
                     const std::string& args, kv::Ref* target, SEL_JsonResponse callback);
    // Foreground POST for scripts: the handler gets the answer as JSON text.
    void RequestPost2(const std::string& url, const std::string& act, const std::string& mod,
                      const std::string& args, int handler);
    // Background POST (seq 1, no ready check, no loading indicator).
    void RequestPostBackground(const std::string& url, const std::string& act,
                               const std::string& mod, const std::string& args, kv::Ref* target,
                               SEL_JsonResponse callback);
    void RequestPostBackground2(const std::string& url, const std::string& act,
                                const std::string& mod, const std::string& args, int handler);
    // Foreground GET of `url` as it is.
    void RequestGet(const std::string& url, kv::Ref* target, SEL_JsonResponse callback);
    // Sends `content` to the feedback URL of the login record; the handler gets "{}".
    void RequestGetFeedBackScriptHandler(const std::string& content, int handler);

    // The answer body as a dictionary: plain JSON, or {"resp": base64 of zlib} unpacked into
    // the inflate buffer. A body that does not decode (not a JSON object, bad base64, broken
    // or oversized stream, an empty or non-JSON payload) gives {"code":1}. Never null.
    std::unique_ptr<kv::JsonDocument> decodeResponse(std::string_view text);

    // Ends the process after the player confirmed a relogin or an expired login.
    static void onAccountOffLine();

    bool isReady() const { return ready_; }
    bool showsLoading() const { return showLoading_; }
    int sequence() const { return sequence_; }

    // The HTTP client requests go through (null: the engine's). For tests.
    static void setHttpClient(kv::HttpClient* client);

    static constexpr size_t kInflateBufferSize = 2097152;
    static constexpr int kConnectTimeoutSeconds = 10;

protected:
    explicit CMessageMgr(bool showLoading);
    ~CMessageMgr() override;

private:
    struct BackgroundSlot {
        kv::RefPtr<kv::Ref> target;
        SEL_JsonResponse callback = nullptr;
    };

    std::string requestBody(int seq, const std::string& act, const std::string& mod,
                            const std::string& args) const;
    // Ready check and loading indicator. False (with a log line naming `what`) when busy.
    bool beginForeground(const std::string& what);
    void send(const std::string& url, const std::string* body,
              void (CMessageMgr::*onAnswer)(const kv::HttpResponse&), bool foreground);
    void releaseHandler(int& handler);

    void OnResponseCb(const kv::HttpResponse& response);
    void OnBackgroundResponseCb(const kv::HttpResponse& response);
    void OnFeedBackResponseCb(const kv::HttpResponse& response);
    // Codes, flags and server time; false when the answer stops there.
    bool applyAnswer(kv::JsonDocument& answer);

    int sequence_ = 0;
    kv::RefPtr<kv::Ref> target_;
    SEL_JsonResponse callback_ = nullptr;
    bool ready_ = true;
    bool showLoading_;
    std::unique_ptr<char[]> inflateBuffer_;
    int scriptHandler_ = 0;
    int feedbackHandler_ = 0;
    std::map<std::string, BackgroundSlot> background_;
    std::map<std::string, int> backgroundHandlers_;
};
