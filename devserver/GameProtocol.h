#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "devserver/Config.h"
#include "devserver/Fault.h"
#include "devserver/Request.h"
#include "devserver/Session.h"
#include "engine/json/JsonDocument.h"

namespace kvdev {

enum class Compression { BySize, Always, Never };

struct HandlerOptions {
    bool needsSession = true;  // false: a valid signature is enough (echo, login probes)
    Compression compression = Compression::BySize;
};

// A handler answers a JSON object. It may set "code" (and "desc") itself; the protocol adds
// code 0 when it does not, and always adds act/mod, the status flags and serverTime.
// A non-object answer counts as a failed handler.
using Handler = std::function<kv::JsonDocument(const Request&)>;

// The status flags every answer carries (1 shows the city's marker, anything else hides it).
struct StatusFlags {
    int haveGift = 0;
    int haveHung = 0;
    int finishedSeven = 0;
    int finishedTask = 0;
    int havePay = 0;
};

// What to send back for one request.
struct Exchange {
    std::string act;  // as far as the request could be read
    std::string mod;
    int seq = 0;
    int uid = 0;
    int code = 0;
    std::string body;  // the answer text (JSON, maybe {"resp": ...})
    bool compressed = false;
    std::optional<Fault> fault;  // the fault taken by this request, for the transport to play
};

// The game protocol without the transport: form body in, answer out. Thread-safe; handler
// calls are serialised, so handlers need no locks of their own.
class GameProtocol {
public:
    explicit GameProtocol(Config config = Config());

    void registerHandler(const std::string& act, const std::string& mod, Handler handler,
                         HandlerOptions options = HandlerOptions());

    void addSession(const Session& session);
    Session openSession(int uid, const std::string& openid);
    void closeSession(int uid);

    void setStatusFlags(const StatusFlags& flags);
    StatusFlags statusFlags() const;

    // Faults wait in order; each is taken by the first exchange it matches.
    void pushFault(const Fault& fault);
    void clearFaults();
    std::optional<Fault> takeFault(Fault::On on, const std::string& act, const std::string& mod);

    // Seconds since 1970 for serverTime and the stime check (tests can fix it).
    void setClock(std::function<int64_t()> now);
    int64_t now() const;

    // Reads, checks and answers one request body; logs the exchange.
    Exchange handle(std::string_view body);

    const Config& config() const { return config_; }

private:
    struct Entry {
        Handler handler;
        HandlerOptions options;
    };

    Exchange process(std::string_view body);
    Exchange answer(kv::JsonDocument doc, const std::string& act, const std::string& mod, int code,
                    const std::string& desc, Compression compression, bool badResp);
    const Entry* findHandler(const std::string& act, const std::string& mod) const;

    Config config_;
    mutable std::mutex mutex_;  // guards everything below
    std::mutex handlerMutex_;   // held while a handler runs
    std::map<std::pair<std::string, std::string>, Entry> handlers_;
    SessionTable sessions_;
    StatusFlags flags_;
    std::deque<Fault> faults_;
    std::function<int64_t()> clock_;
};

}  // namespace kvdev
