#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

// The updater's transfers, made on its worker threads with a libcurl easy handle each: HTTP(S)
// only, certificate verification on, a connect time-out and a stall time-out (no byte for that
// long ends the transfer), and a cancel flag that stops a transfer within a fraction of a second.
struct AssetsFetchOptions {
    long connectTimeoutSeconds = 3;
    long stallTimeoutSeconds = 15;
    const std::atomic<bool>* cancel = nullptr;
};

// Result codes: 0 for a complete transfer with a 2xx status; otherwise the curl error code, or
// the HTTP status when the server answered with another one.
constexpr int kAssetsFetchOk = 0;

// GETs `url` into `body` (at most `maxBytes`; a longer body fails the transfer).
int assetsFetchText(const std::string& url, const AssetsFetchOptions& options, size_t maxBytes,
                    std::string* body);
// GETs `url` into an open file (at most `maxBytes`). What was written stays on failure.
int assetsFetchFile(const std::string& url, const AssetsFetchOptions& options, uint64_t maxBytes,
                    std::FILE* file);
