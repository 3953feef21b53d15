/*
 * Runs one GET on the calling thread under a single deadline and logs a failure with the URL
 * shortened by urlForLog.
 */
#include "engine/net/HttpBlocking.h"

#include "engine/log/Log.h"
#include "engine/net/HttpFetch.h"
#include "engine/net/UrlEncode.h"

namespace kv {

HttpResponse httpGetBlocking(const std::string& url, int timeoutSeconds, uint64_t maxBytes) {
    HttpFetchOptions options;
    // Zero would mean no limit further down, so a timeout of 0 or less becomes 1 s.
    options.totalTimeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 1);
    options.connectTimeout = options.totalTimeout;
    options.stallTimeout = std::chrono::seconds(0);
    options.maxBytes = maxBytes > 0 ? maxBytes : httpDefaultMaxBodyBytes();
    HttpResponse response = httpFetch(url, options);
    if (!response.succeeded) {
        log("HTTP %s failed (%s): %s", urlForLog(url).c_str(), httpErrorName(response.error),
            response.errorText.c_str());
    }
    return response;
}

}  // namespace kv
