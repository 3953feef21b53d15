/*
 * Answers each submit() with a failure through the sink, before returning to the caller.
 */
#include "engine/net/null/NullHttpBackend.h"

namespace kv {

void NullHttpBackend::submit(uint64_t id, HttpTransfer, const Sink& sink) {
    HttpResponse r;
    r.error = HttpError::Connect;
    r.errorText = "no network in this build";
    sink(id, std::move(r));
}

}  // namespace kv
