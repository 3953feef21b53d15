/*
 * Downloads a URL into a string or an open file, with one blocking libcurl transfer per call. Both
 * entry points fill a Sink and hand it to perform, which sets up the handle; during the transfer
 * curl calls onWrite with received data and onProgress to check for cancellation and stalls. Sink
 * and Watch can live on the stack because curl_easy_perform returns only when the transfer has
 * ended.
 */
#include "Classes/net/AssetsFetch.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace {

struct Sink {
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    uint64_t limit = 0;
    uint64_t written = 0;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // Checked before storing, so a chunk is taken whole or not at all: with limit 100 and 90
    // written, 11 more bytes are refused.
    if (sink->written + n > sink->limit) return 0;  // curl fails with a write error
    if (sink->text) {
        sink->text->append(data, n);
    } else if (std::fwrite(data, 1, n, sink->file) != n) {
        return 0;
    }
    sink->written += n;
    return n;
}

// Watches a transfer for cancellation and for a stall: curl's own low-speed check averages over
// several seconds, so a transfer that stops after a burst would live on well past the time-out.
struct Watch {
    const std::atomic<bool>* cancel = nullptr;
    std::chrono::milliseconds stall{0};
    // Starts at -1 so that the first progress call, even with 0 bytes, counts as movement and sets
    // lastMove.
    curl_off_t moved = -1;
    std::chrono::steady_clock::time_point lastMove;
    bool stalled = false;
};

int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* w = static_cast<Watch*>(user);
    if (w->cancel && w->cancel->load()) return 1;
    auto now = std::chrono::steady_clock::now();
    if (dlnow + ulnow != w->moved) {
        w->moved = dlnow + ulnow;
        w->lastMove = now;
    } else if (w->stall.count() > 0 && now - w->lastMove >= w->stall) {
        w->stalled = true;
        return 1;
    }
    return 0;
}

int perform(const std::string& url, const AssetsFetchOptions& options, Sink& sink) {
    static std::once_flag once;
    // The global setup must be finished before a handle is created; call_once makes other worker
    // threads wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The explicit length 3 keeps the zero byte in the search set; c_str() would end the address
    // there.
    if (url.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return CURLE_URL_MALFORMAT;
    CURL* easy = curl_easy_init();
    if (!easy) return CURLE_FAILED_INIT;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which does not work with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    Watch watch;
    watch.cancel = options.cancel;
    watch.stall =
        std::chrono::seconds(options.stallTimeoutSeconds > 0 ? options.stallTimeoutSeconds : 0);
    watch.lastMove = std::chrono::steady_clock::now();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &watch);
    CURLcode code = curl_easy_perform(easy);
    // Cancelling and stalling both abort through the callback; the flag turns a stall into a
    // time-out code, while a cancel keeps the abort code.
    if (code == CURLE_ABORTED_BY_CALLBACK && watch.stalled) code = CURLE_OPERATION_TIMEDOUT;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK) return static_cast<int>(code);
    // Redirects are not followed, so a 302 is returned as 302; a transfer without any status gives
    // -1.
    if (status < 200 || status >= 300) return status > 0 ? static_cast<int>(status) : -1;
    return kAssetsFetchOk;
}

}  // namespace

int assetsFetchText(const std::string& url, const AssetsFetchOptions& options, size_t maxBytes,
                    std::string* body) {
    body->clear();
    Sink sink;
    sink.text = body;
    sink.limit = maxBytes;
    return perform(url, options, sink);
}

int assetsFetchFile(const std::string& url, const AssetsFetchOptions& options, uint64_t maxBytes,
                    std::FILE* file) {
    Sink sink;
    sink.file = file;
    sink.limit = maxBytes;
    return perform(url, options, sink);
}
