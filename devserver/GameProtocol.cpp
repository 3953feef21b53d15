/*
 * Answers one form-encoded request: handle() logs what process() returns, and process() reads the
 * form, takes a matching fault, checks signature, request time and session, runs the handler and
 * leaves the answer text to answer(). A failed check ends the work there with its own code. mutex_
 * covers the tables, flags, faults and clock for short stretches, while handlerMutex_ is held
 * during a handler's run. mutex_ is free by then, so a handler may call back into methods such as
 * now().
 */
#include "devserver/GameProtocol.h"

#include <ctime>

#include "devserver/Codec.h"
#include "devserver/Codes.h"
#include "devserver/FormData.h"
#include "devserver/LogText.h"
#include "devserver/Signature.h"
#include "engine/crypto/Base64.h"
#include "engine/log/Log.h"

namespace kvdev {

GameProtocol::GameProtocol(Config config)
    : config_(std::move(config)), clock_([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

// A second registration for the same act and mod replaces the first.
void GameProtocol::registerHandler(const std::string& act, const std::string& mod, Handler handler,
                                   HandlerOptions options) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[{act, mod}] = Entry{std::move(handler), options};
}

void GameProtocol::addSession(const Session& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.add(session);
}

Session GameProtocol::openSession(int uid, const std::string& openid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_.open(uid, openid, static_cast<uint64_t>(clock_()));
}

void GameProtocol::closeSession(int uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.remove(uid);
}

void GameProtocol::setStatusFlags(const StatusFlags& flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    flags_ = flags;
}

StatusFlags GameProtocol::statusFlags() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return flags_;
}

void GameProtocol::pushFault(const Fault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void GameProtocol::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

// Scans from the oldest fault and removes the first match, so one fault plays once. A fault for
// act "get" with an empty mod matches "get"/"mine" but not "leave"/"mine".
std::optional<Fault> GameProtocol::takeFault(Fault::On on, const std::string& act,
                                             const std::string& mod) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->on != on) continue;
        if (!it->act.empty() && it->act != act) continue;
        if (!it->mod.empty() && it->mod != mod) continue;
        Fault fault = *it;
        faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void GameProtocol::setClock(std::function<int64_t()> now) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(now);
}

// The clock runs with mutex_ held, so a function given to setClock() must not call this object's
// locking methods: std::mutex is not recursive.
int64_t GameProtocol::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_();
}

// The caller must hold mutex_ and drop the pointer before releasing it, because registerHandler()
// may overwrite the entry.
const GameProtocol::Entry* GameProtocol::findHandler(const std::string& act,
                                                     const std::string& mod) const {
    auto it = handlers_.find({act, mod});
    return it == handlers_.end() ? nullptr : &it->second;
}

Exchange GameProtocol::handle(std::string_view body) {
    Exchange ex = process(body);
    kv::log("devserver: act=%s mod=%s seq=%d uid=%d code=%d (%s)%s", logText(ex.act).c_str(),
            logText(ex.mod).c_str(), ex.seq, ex.uid, ex.code, codeName(ex.code),
            ex.compressed ? " compressed" : "");
    if (ex.fault) kv::log("devserver: fault played: %s", describeFault(*ex.fault).c_str());
    return ex;
}

Exchange GameProtocol::process(std::string_view body) {
    Form form;
    std::string formError;
    if (!decodeForm(body, form, &formError))
        return answer(kv::JsonDocument::object(), "", "", kBadRequest, formError,
                      Compression::Never, false);

    Request request;
    RequestError error;
    if (!parseRequest(form, request, error)) {
        // The form was readable even though the request was not, so act and mod come straight from
        // it to let the answer name them.
        const std::string* act = findField(form, "act");
        const std::string* mod = findField(form, "mod");
        return answer(kv::JsonDocument::object(), act ? *act : "", mod ? *mod : "", error.code,
                      error.desc, Compression::Never, false);
    }
    const std::string& act = request.act;
    const std::string& mod = request.mod;

    // Taken before the signature and session checks, so a request that fails those still uses up
    // the fault, and the fault still reaches the transport through ex.fault.
    std::optional<Fault> fault = takeFault(Fault::On::Game, act, mod);
    auto withFault = [&](Exchange ex) {
        ex.fault = fault;
        ex.seq = request.seq;
        ex.uid = request.uid;
        return ex;
    };
    bool badResp = fault && fault->badResp;
    if (fault && fault->code != 0)
        return withFault(answer(kv::JsonDocument::object(), act, mod, fault->code, fault->desc,
                                Compression::Never, badResp));

    if (!sameSecret(request.sig, requestSignature(config_.salt, request.uid, request.stime)))
        return withFault(answer(kv::JsonDocument::object(), act, mod, kSessionInvalid,
                                "bad signature", Compression::Never, badResp));
    // The request time is the client's: a difference that does not fit is far outside.
    int64_t skew = 0;
    // The builtin returns true when the difference does not fit, and the || then skips comparing
    // the wrapped skew. With a window of 300 and a clock at 1000, an stime of 600 gives a skew of
    // 400 and is too far off, as is 1400 with -400.
    bool farOff = __builtin_sub_overflow(now(), request.stime, &skew) ||
                  skew > config_.stimeWindow || skew < -config_.stimeWindow;
    // A window of 0 or less turns the time check off.
    if (config_.stimeWindow > 0 && farOff)
        return withFault(answer(kv::JsonDocument::object(), act, mod, kSessionInvalid,
                                "stale request time", Compression::Never, badResp));

    // The entry is copied out under the lock so that the handler can run after mutex_ is released,
    // even if the registration is replaced meanwhile.
    Entry entry;
    bool found = false;
    SessionCheck sessionCheck = SessionCheck::Ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const Entry* e = findHandler(act, mod)) {
            found = true;
            entry = *e;
            if (entry.options.needsSession) sessionCheck = sessions_.check(request);
        }
    }
    if (!found)
        return withFault(answer(kv::JsonDocument::object(), act, mod, kUnknownAction,
                                "unknown action " + act + "/" + mod, Compression::Never, badResp));
    if (sessionCheck != SessionCheck::Ok) {
        kv::log("devserver: session refused for uid %d: %s", request.uid,
                sessionCheck == SessionCheck::NoSession ? "no session" : "identity mismatch");
        return withFault(answer(kv::JsonDocument::object(), act, mod, kSessionInvalid,
                                "session invalid", Compression::Never, badResp));
    }

    kv::JsonDocument doc;
    {
        // Lets one handler run at a time. A handler must not call handle() for another handled
        // request, since it would wait here for a mutex its own thread holds.
        std::lock_guard<std::mutex> lock(handlerMutex_);
        doc = entry.handler(request);
    }
    if (!doc.isObject())
        return withFault(answer(kv::JsonDocument::object(), act, mod, kHandlerFailed,
                                "handler gave no answer", Compression::Never, badResp));
    // A handler's own code counts only when it is an integer; otherwise kOk is written over it.
    // The empty desc passed below leaves a desc set by the handler in place.
    int code = doc.get("code").isInt() ? doc.getInt("code") : kOk;
    return withFault(
        answer(std::move(doc), act, mod, code, std::string(), entry.options.compression, badResp));
}

Exchange GameProtocol::answer(kv::JsonDocument doc, const std::string& act, const std::string& mod,
                              int code, const std::string& desc, Compression compression,
                              bool badResp) {
    // Both calls lock mutex_, so answer() must be entered without it held.
    StatusFlags flags = statusFlags();
    int64_t serverTime = now();
    doc.setInt("code", code);
    if (!desc.empty()) doc.setString("desc", desc);
    // Every answer repeats act and mod: answers to background requests find their callback
    // by them.
    doc.setString("act", act);
    doc.setString("mod", mod);
    const std::pair<const char*, int> flagMembers[] = {{"have_gift", flags.haveGift},
                                                       {"have_hung", flags.haveHung},
                                                       {"finished_seven", flags.finishedSeven},
                                                       {"finished_task", flags.finishedTask},
                                                       {"have_pay", flags.havePay}};
    // Members that the handler set itself win over the shared flags.
    for (auto& [name, value] : flagMembers)
        if (!doc.has(name)) doc.setInt(name, value);
    if (!doc.has("serverTime")) doc.setInt64("serverTime", serverTime);

    Exchange ex;
    ex.act = act;
    ex.mod = mod;
    ex.code = code;
    std::string json = doc.toString();
    if (json.size() > kClientInflateLimit)
        kv::log("devserver: answer of %zu bytes for %s/%s is larger than the client can inflate",
                json.size(), logText(act).c_str(), logText(mod).c_str());
    // The threshold is exclusive: with compressAbove at 1000, an answer of 1000 bytes stays plain
    // and one of 1001 is compressed. At 0, BySize answers stay plain.
    bool compress = compression == Compression::Always ||
                    (compression == Compression::BySize && config_.compressAbove > 0 &&
                     json.size() > config_.compressAbove);
    // Tested before the compression choice, so a refusal passed with Compression::Never is broken
    // as well.
    if (badResp) {
        // A zlib stream cut in half: valid base64, broken stream.
        std::string packed;
        zlibCompress(json, packed);
        packed.resize(packed.size() / 2);
        kv::JsonDocument outer = kv::JsonDocument::object();
        outer.setString("resp", kv::base64Encode(packed));
        ex.body = outer.toString();
        ex.compressed = true;
    } else if (compress) {
        ex.body = compressAnswer(json);
        ex.compressed = true;
    } else {
        ex.body = std::move(json);
    }
    return ex;
}

}  // namespace kvdev
