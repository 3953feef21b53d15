/*
 * Runs a GET on the calling thread through CurlEasy, into memory or into a temporary file that
 * replaces the target only after success.
 */
#include "engine/net/HttpFetch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/files/FileSystem.h"
#include "engine/net/curl/CurlEasy.h"

namespace kv {

namespace {

HttpResponse perform(const std::string& url, const HttpFetchOptions& options, int fd) {
    HttpTransfer transfer;
    transfer.url = url;
    transfer.method = HttpMethod::Get;
    transfer.connectTimeout = options.connectTimeout;
    transfer.stallTimeout = options.stallTimeout;
    transfer.totalTimeout = options.totalTimeout;
    transfer.maxBytes = options.maxBytes;

    HttpResponse response;
    // When create() fails it has already filled `response`, so the failure is returned as it
    // stands.
    if (auto easy = curl::CurlEasy::create(std::move(transfer), &response)) {
        if (fd >= 0) easy->setFileSink(fd);
        easy->setCancel(options.cancel);
        if (options.progress) easy->setProgress(options.progress);
        response = easy->finish(curl_easy_perform(easy->handle()));
    }
    // Set last because finish() returns a fresh response whose request is empty.
    response.request.url = url;
    response.request.method = HttpMethod::Get;
    return response;
}

void failFile(HttpResponse* r, const std::string& what, int error) {
    r->succeeded = false;
    r->error = HttpError::File;
    r->errorText = what + ": " + std::strerror(error);
}

}  // namespace

HttpResponse httpFetch(const std::string& url, const HttpFetchOptions& options) {
    return perform(url, options, -1);
}

HttpResponse httpFetchToFile(const std::string& url, const std::string& path,
                             const HttpFetchOptions& options) {
    std::string temp;
    int fd = FileSystem::createTempFile(path, &temp);
    if (fd < 0) {
        HttpResponse r;
        failFile(&r, "cannot create a file beside " + path, errno);
        r.request.url = url;
        return r;
    }
    HttpResponse r = perform(url, options, fd);
    // Each step runs only if the ones before succeeded, except close(), which must release the
    // descriptor either way. Syncing before the rename keeps a crash from leaving `path` naming a
    // file whose data never reached the disk.
    if (r.succeeded && ::fsync(fd) != 0) failFile(&r, "cannot sync " + temp, errno);
    if (::close(fd) != 0 && r.succeeded) failFile(&r, "cannot write " + temp, errno);
    if (r.succeeded && std::rename(temp.c_str(), path.c_str()) != 0)
        failFile(&r, "cannot rename into " + path, errno);
    // Covers a failed rename too; `path` keeps its old content.
    if (!r.succeeded) ::unlink(temp.c_str());
    return r;
}

}  // namespace kv
