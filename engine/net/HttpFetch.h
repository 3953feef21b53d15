#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/HttpRequest.h"

namespace kv {

// How a blocking GET may end early. Transfers made with these run on the calling thread (a
// worker's, or the main thread for the few that must finish first) through the same curl set-up
// as the asynchronous client.
struct HttpFetchOptions {
    std::chrono::milliseconds connectTimeout{10000};
    // No body byte moved for this long (once connected) ends the transfer as Stalled; 0: none.
    std::chrono::seconds stallTimeout{30};
    // The whole transfer, connecting included, ends as Timeout after this; 0: none.
    std::chrono::milliseconds totalTimeout{0};
    // A body longer than this (or announced as longer) ends the transfer as TooLarge; 0: none.
    uint64_t maxBytes = 0;
    // Set from any thread: the transfer ends as Cancelled within a fraction of a second.
    const std::atomic<bool>* cancel = nullptr;
    // Called on the transfer's thread whenever body bytes arrived: the count so far and the
    // announced length (0 when none was announced).
    std::function<void(uint64_t received, uint64_t expected)> progress;
};

// GETs `url` into the response's body. The response's `request` carries the URL and method.
HttpResponse httpFetch(const std::string& url, const HttpFetchOptions& options);

// GETs `url` into the file at `path`: the body is written to a new file of the owner's in the
// same folder, synced, and renamed over `path` only when the transfer succeeded, so `path`
// holds either its old content or the whole new body, and a link there is replaced, never
// written through. The response's body stays empty. A failure to write is HttpError::File.
HttpResponse httpFetchToFile(const std::string& url, const std::string& path,
                             const HttpFetchOptions& options);

}  // namespace kv
