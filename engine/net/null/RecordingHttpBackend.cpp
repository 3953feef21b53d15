/*
 * Holds submitted transfers until a caller completes them by id or oldest first, delivering the
 * answer on that caller's thread.
 */
#include "engine/net/null/RecordingHttpBackend.h"

#include <algorithm>

namespace kv {

void RecordingHttpBackend::submit(uint64_t id, HttpTransfer transfer, const Sink& sink) {
    // One sink serves all open transfers: the one passed last.
    sink_ = sink;
    open_.push_back({id, std::move(transfer)});
}

void RecordingHttpBackend::stop() {
    open_.clear();
}

bool RecordingHttpBackend::complete(uint64_t id, HttpResponse response) {
    auto it =
        std::find_if(open_.begin(), open_.end(), [id](const Submitted& s) { return s.id == id; });
    if (it == open_.end()) return false;
    // Removed before the sink runs, so completing the same id again returns false.
    open_.erase(it);
    sink_(id, std::move(response));
    return true;
}

bool RecordingHttpBackend::completeOldest(std::string body) {
    if (open_.empty()) return false;
    HttpResponse r;
    r.succeeded = true;
    r.statusCode = 200;
    r.body = std::move(body);
    return complete(open_.front().id, std::move(r));
}

}  // namespace kv
