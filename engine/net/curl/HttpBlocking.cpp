#include "engine/net/HttpBlocking.h"

#include "engine/log/Log.h"
#include "engine/net/UrlEncode.h"
#include "engine/net/curl/CurlEasy.h"

namespace kv {

HttpResponse httpGetBlocking(const std::string& url, int timeoutSeconds) {
    HttpTransfer transfer;
    transfer.url = url;
    transfer.method = HttpMethod::Get;
    transfer.totalTimeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 1);
    transfer.connectTimeout = transfer.totalTimeout;
    transfer.stallTimeout = std::chrono::seconds(0);

    HttpResponse response;
    if (auto easy = curl::CurlEasy::create(transfer, &response)) {
        response = easy->finish(curl_easy_perform(easy->handle()));
    }
    if (!response.succeeded) {
        log("HTTP %s failed (%s): %s", urlForLog(url).c_str(), httpErrorName(response.error),
            response.errorText.c_str());
    }
    response.request.url = url;
    response.request.method = HttpMethod::Get;
    return response;
}

}  // namespace kv
