#pragma once

#include <cstdint>
#include <string>

#include "engine/net/HttpRequest.h"

namespace kv {

// A GET on the calling thread that gives up after `timeoutSeconds` in all (connecting
// included). For the few exchanges that must finish before the caller goes on. The response's
// `request` carries the URL and method only. A body over `maxBytes` (0: the deployment's cap)
// fails the transfer.
HttpResponse httpGetBlocking(const std::string& url, int timeoutSeconds, uint64_t maxBytes = 0);

}  // namespace kv
