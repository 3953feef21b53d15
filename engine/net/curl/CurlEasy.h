#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

#include "engine/net/HttpBackend.h"

namespace kv::curl {

// Makes sure curl_global_init ran once, before any handle exists.
void ensureGlobalInit();

// One easy handle set up for a transfer, with the buffers it writes into. The handle keeps
// pointers into this object, so it stays where it was created.
class CurlEasy {
public:
    // Null (with `out` filled as an Invalid failure) when the transfer cannot be set up.
    static std::unique_ptr<CurlEasy> create(HttpTransfer transfer, HttpResponse* out);
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* handle() const { return easy_; }
    // Turns the finished transfer into a response; the received body is moved out.
    HttpResponse finish(CURLcode code);

private:
    CurlEasy() = default;
    bool setup(HttpResponse* out);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);

    HttpTransfer transfer_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string received_;
    bool reserved_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace kv::curl
