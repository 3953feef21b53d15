/*
 * Wraps one curl easy handle from option set-up to the finished response. setup() checks the input
 * and registers onWrite and onProgress, which curl calls on the thread that drives the transfer.
 * When a callback ends a transfer it first records why in a member, because curl's result code
 * alone can't tell a cancel from a stall, or a size cap from a failed file write. finish() reads
 * those members, then curl's code, to choose the HttpError. The file sink, cancel flag and
 * progress hook must be set between create() and the start of the transfer.
 */
#include "engine/net/curl/CurlEasy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/files/FileSystem.h"

namespace kv::curl {

namespace {

// A claimed Content-Length is only a hint: reserve at most this much up front.
constexpr curl_off_t kMaxReserve = 64 * 1024 * 1024;

// The length 3 is given explicitly because the string would otherwise end at the NUL. CR or LF in
// a header could start a further header line, and curl reads C strings, so a NUL would silently
// cut the value short.
bool hasLineBreakOrNul(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

void fail(HttpResponse* out, HttpError error, std::string text) {
    out->succeeded = false;
    out->error = error;
    out->errorText = std::move(text);
}

}  // namespace

void ensureGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The object is on the heap before setup() runs, since curl is given its address and that of its
// error buffer. If setup() fails, the destructor frees whatever was already made.
std::unique_ptr<CurlEasy> CurlEasy::create(HttpTransfer transfer, HttpResponse* out) {
    std::unique_ptr<CurlEasy> easy(new CurlEasy());
    easy->transfer_ = std::move(transfer);
    if (!easy->setup(out)) return nullptr;
    return easy;
}

CurlEasy::~CurlEasy() {
    // The handle goes first because it still refers to the header list, which curl does not copy.
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

bool CurlEasy::setup(HttpResponse* out) {
    const HttpTransfer& t = transfer_;
    if (t.url.empty() || hasLineBreakOrNul(t.url)) {
        fail(out, HttpError::Invalid, "invalid URL");
        return false;
    }
    for (const std::string& h : t.headers) {
        if (hasLineBreakOrNul(h)) {
            fail(out, HttpError::Invalid, "invalid header");
            return false;
        }
    }
    ensureGlobalInit();
    easy_ = curl_easy_init();
    if (!easy_) {
        fail(out, HttpError::Transfer, "cannot create a transfer");
        return false;
    }

    bool ok = true;
    // After the first option that fails, the remaining calls are skipped; the single check of `ok`
    // at the end of setup() covers them all.
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, t.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOSIGNAL, 1L);  // timeouts must not use signals on a worker thread
    set(CURLOPT_ERRORBUFFER, errorBuffer_);
    set(CURLOPT_WRITEFUNCTION, &CurlEasy::onWrite);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.connectTimeout.count()));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::onProgress);
    set(CURLOPT_XFERINFODATA, this);
    // Only a starting value: moved_ begins at -1, so the first onProgress call sees a change even
    // at 0 bytes and stamps the time again.
    lastMove_ = std::chrono::steady_clock::now();
    if (t.stallTimeout.count() > 0) {
        // Our own watch (onProgress) ends a stall; curl's check stays as a backstop that also
        // keeps the handle's timers running while nothing arrives.
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(t.stallTimeout.count()) + 1);
    }
    if (t.totalTimeout.count() > 0)
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(t.totalTimeout.count()));

    // Large bodies would otherwise wait up to a second for "100 Continue".
    headers_ = curl_slist_append(headers_, "Expect:");
    for (const std::string& h : t.headers) headers_ = curl_slist_append(headers_, h.c_str());
    set(CURLOPT_HTTPHEADER, headers_);

    // curl keeps the body pointer without copying, so transfer_.body must stay unchanged until the
    // transfer ends. The explicit size lets a body contain NUL bytes.
    if (t.method == HttpMethod::Post) {
        // curl sends application/x-www-form-urlencoded for POSTFIELDS unless a header overrides.
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        set(CURLOPT_POSTFIELDS, t.body.data());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    if (!ok || !headers_) {
        fail(out, HttpError::Invalid, "cannot set up the transfer");
        return false;
    }
    return true;
}

// Returning fewer bytes than were offered makes curl stop with CURLE_WRITE_ERROR, so each early
// exit returns 0 after setting tooLarge_ or fileErrno_ for finish().
size_t CurlEasy::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* easy = static_cast<CurlEasy*>(self);
    size_t n = size * count;
    const uint64_t cap = easy->transfer_.maxBytes;
    // Runs on the first chunk only, when the headers are in and the announced length can be asked
    // for; -1 stands for unknown.
    if (!easy->reserved_) {
        easy->reserved_ = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) !=
                CURLE_OK ||
            length < 0) {
            length = -1;
        }
        // An announced body past the cap fails before any of it is read.
        if (cap > 0 && length > 0 && static_cast<uint64_t>(length) > cap) {
            easy->tooLarge_ = true;
            return 0;
        }
        if (easy->fd_ < 0 && length > 0)
            easy->received_.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
    }
    // Checked before storing, so the sink never holds more than the cap: with a cap of 10 and 8
    // bytes held, a chunk of 2 passes and one of 3 ends the transfer. This also covers bodies with
    // no announced length.
    if (cap > 0 && easy->receivedBytes_ + n > cap) {
        easy->tooLarge_ = true;
        return 0;  // curl ends the transfer with a write error
    }
    if (easy->fd_ >= 0) {
        if (!FileSystem::writeAll(easy->fd_, data, n)) {
            // finish() takes a non-zero fileErrno_ as the sign of a failed write, so an errno of 0
            // is replaced by EIO.
            easy->fileErrno_ = errno != 0 ? errno : EIO;
            return 0;
        }
    } else {
        easy->received_.append(data, n);
    }
    easy->receivedBytes_ += n;
    return n;
}

// curl calls this while data moves and also, less often, while nothing does, so cancelling and
// stalls are noticed on a silent connection. A non-zero return ends the transfer with
// CURLE_ABORTED_BY_CALLBACK.
int CurlEasy::onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                         curl_off_t ulnow) {
    auto* easy = static_cast<CurlEasy*>(self);
    if (easy->cancel_ && easy->cancel_->load()) {
        easy->cancelled_ = true;
        return 1;
    }
    auto now = std::chrono::steady_clock::now();
    curl_off_t moved = dlnow + ulnow;
    // Uploaded and downloaded bytes count together, so a long POST is not taken for a stall. Any
    // change restarts the clock, but the progress hook hears only growth, and only once body bytes
    // have arrived.
    if (moved != easy->moved_) {
        if (easy->progress_ && dlnow > 0 && moved > easy->moved_) {
            easy->progress_(static_cast<uint64_t>(dlnow),
                            dltotal > 0 ? static_cast<uint64_t>(dltotal) : 0);
        }
        easy->moved_ = moved;
        easy->lastMove_ = now;
        return 0;
    }
    const auto stall = easy->transfer_.stallTimeout;
    if (stall.count() <= 0) return 0;
    // The stall clock runs from the moment the request could go out; before that the connect
    // time-out is in charge.
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(easy->easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    // Moving the clock forward here keeps connect time out of the stall: after a 9 s connect, a 30
    // s stall time-out still allows the full 30 s.
    if (pretransfer <= 0) {
        easy->lastMove_ = now;
        return 0;
    }
    if (now - easy->lastMove_ >= stall) {
        easy->stalled_ = true;
        return 1;
    }
    return 0;
}

// Call once, after the transfer has ended and while the handle still exists, as the status and
// times are read from it. Bytes received before a failure stay in the body.
HttpResponse CurlEasy::finish(CURLcode code) {
    HttpResponse r;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &r.statusCode);
    r.body = std::move(received_);
    if (code == CURLE_OK) {
        // Redirects are not followed, as setup() never enables that, so a 301 ends up here as
        // HttpError::Status with its body kept.
        r.succeeded = r.statusCode >= 200 && r.statusCode < 300;
        if (!r.succeeded) {
            r.error = HttpError::Status;
            r.errorText = "HTTP status " + std::to_string(r.statusCode);
        }
        return r;
    }
    r.errorText = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    // These two codes are what curl reports when a callback stops it. If none of the members is
    // set, the cause lies elsewhere and the switch below files it as Transfer.
    if (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR) {
        if (cancelled_) {
            r.error = HttpError::Cancelled;
            r.errorText = "cancelled";
            return r;
        }
        if (stalled_) {
            r.error = HttpError::Stalled;
            r.errorText = "no data for " + std::to_string(transfer_.stallTimeout.count()) + " s";
            return r;
        }
        if (tooLarge_) {
            r.error = HttpError::TooLarge;
            r.errorText = "body over " + std::to_string(transfer_.maxBytes) + " bytes";
            return r;
        }
        if (fileErrno_ != 0) {
            r.error = HttpError::File;
            r.errorText = std::string("cannot write the body: ") + std::strerror(fileErrno_);
            return r;
        }
    }
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            r.error = HttpError::Connect;
            break;
        case CURLE_OPERATION_TIMEDOUT: {
            // Nothing sent yet means the connection (or its TLS handshake) never completed.
            long requestSize = 0;
            curl_easy_getinfo(easy_, CURLINFO_REQUEST_SIZE, &requestSize);
            // This comes before the deadline tests, so a total deadline that runs out while still
            // connecting is also reported as ConnectTimeout.
            if (requestSize == 0) {
                r.error = HttpError::ConnectTimeout;
            } else if (transfer_.totalTimeout.count() == 0) {
                // With no total deadline, only the low-speed check can time out once the request
                // has gone out.
                r.error = HttpError::Stalled;
            } else if (transfer_.stallTimeout.count() == 0) {
                r.error = HttpError::Timeout;
            } else {
                curl_off_t elapsedUs = 0;
                curl_easy_getinfo(easy_, CURLINFO_TOTAL_TIME_T, &elapsedUs);
                const curl_off_t elapsedMs = elapsedUs / 1000;
                // curl's low-speed backstop cannot end a transfer before stall + 1 s, so an
                // earlier time-out is the deadline, even when the reported total time falls a
                // little short of it (its timer and the total are read at different moments).
                const curl_off_t backstopMs =
                    (static_cast<curl_off_t>(transfer_.stallTimeout.count()) + 1) * 1000;
                // With a 30 s stall and a 60 s deadline the backstop is 31000 ms: a time-out at
                // 45000 ms is Stalled, one at 60000 ms is Timeout. With a 20 s deadline, one at
                // 19990 ms is Timeout through the first test.
                bool totalRanOut =
                    elapsedMs < backstopMs || elapsedMs >= transfer_.totalTimeout.count();
                r.error = totalRanOut ? HttpError::Timeout : HttpError::Stalled;
            }
            break;
        }
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            r.error = HttpError::Tls;
            break;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            r.error = HttpError::Invalid;
            break;
        default:
            r.error = HttpError::Transfer;
            break;
    }
    return r;
}

}  // namespace kv::curl
