/*
 * Sends HTTP requests through a backend and runs their callbacks on the thread that calls
 * deliverAnswers. send files the request in pending_ under a new id and gives the backend a copy
 * of the parts it needs. The backend's sink queues the response in answers_, and deliverAnswers
 * joins the two by id. mutex_ guards answers_ but not pending_, so send, deliverAnswers and
 * shutdown belong on one thread.
 */
#include "engine/net/HttpClient.h"

#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/net/UrlEncode.h"
#include "engine/net/curl/CurlMultiBackend.h"

namespace kv {

// Lives inside the frame listener: when the director drops the listener (Director::reset), this
// dies with it and the client knows to add a new one.
struct HttpClient::FrameHook {
    HttpClient* client;
};

HttpClient& HttpClient::instance() {
    Director::instance();  // made first so that it outlives the client at exit
    static HttpClient client;
    static bool hooked = (client.deliverEveryFrame(), true);
    (void)hooked;
    return client;
}

HttpClient::HttpClient() : HttpClient(std::make_unique<curl::CurlMultiBackend>()) {}

HttpClient::HttpClient(std::unique_ptr<HttpBackend> backend) : backend_(std::move(backend)) {
    sink_ = [this](uint64_t id, HttpResponse response) { onComplete(id, std::move(response)); };
}

HttpClient::~HttpClient() {
    unhookFrame();
    shutdown();
}

void HttpClient::deliverEveryFrame() {
    everyFrame_ = true;
    hookFrame();
}

void HttpClient::hookFrame() {
    // The listener's capture owns the hook and frameHook_ only watches it, so a live hook means
    // that a listener is still in place and a repeated call adds no second one.
    if (!frameHook_.expired()) return;
    auto hook = std::make_shared<FrameHook>(FrameHook{this});
    frameHook_ = hook;
    frameListener_ = Director::instance().addFrameListener([hook](float) {
        if (hook->client) hook->client->deliverAnswers();
    });
}

void HttpClient::unhookFrame() {
    if (auto hook = frameHook_.lock()) {
        // Any copy of the listener that still runs after this finds null and leaves the client
        // alone.
        hook->client = nullptr;
        Director::instance().removeFrameListener(frameListener_);
    }
}

uint64_t HttpClient::send(HttpRequest request) {
    if (everyFrame_) hookFrame();
    uint64_t id = nextId_++;
    HttpTransfer transfer;
    transfer.url = request.url;
    transfer.method = request.method;
    if (request.method == HttpMethod::Post) transfer.body = request.body;
    transfer.headers = request.headers;
    transfer.connectTimeout = request.connectTimeout;
    transfer.stallTimeout = request.stallTimeout;
    // A zero limit in the request selects the default here, while in a transfer it means no limit.
    transfer.totalTimeout =
        request.totalTimeout.count() > 0 ? request.totalTimeout : httpDefaultDeadline();
    transfer.maxBytes = request.maxBytes > 0 ? request.maxBytes : httpDefaultMaxBodyBytes();
    pending_.emplace(id, std::move(request));
    backend_->submit(id, std::move(transfer), sink_);
    return id;
}

// Runs on whichever thread the backend reports from, so it touches the locked queue and leaves
// pending_ alone.
void HttpClient::onComplete(uint64_t id, HttpResponse response) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back({id, std::move(response)});
    }
    answered_.notify_all();
}

size_t HttpClient::deliverAnswers() {
    // A callback that calls this again gets 0 instead of a nested delivery.
    if (delivering_) return 0;
    delivering_ = true;
    size_t budget;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With 3 answers waiting, a fourth that arrives during the callbacks stays for the next
        // call, so callbacks that keep sending cannot hold this loop forever.
        budget = answers_.size();
    }
    size_t delivered = 0;
    for (; budget > 0; --budget) {
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (answers_.empty()) break;  // a callback shut the client down
            answer = std::move(answers_.front());
            answers_.pop_front();
        }
        auto it = pending_.find(answer.id);
        if (it == pending_.end()) continue;
        // The entry leaves the map before the callback runs, as the callback may send or shut down
        // and so change pending_.
        answer.response.request = std::move(it->second);
        pending_.erase(it);
        const HttpResponse& r = answer.response;
        if (!r.succeeded) {
            log("HTTP %s failed (%s): %s", urlForLog(r.request.url).c_str(), httpErrorName(r.error),
                r.errorText.c_str());
        }
        if (answer.response.request.callback) answer.response.request.callback(answer.response);
        ++delivered;
        // The answer (with the request, its target and its callback) dies here, after the call.
    }
    delivering_ = false;
    return delivered;
}

bool HttpClient::waitForAnswers(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Only waits: the answers stay queued until deliverAnswers is called. The predicate also
    // returns at once for an answer queued earlier.
    return answered_.wait_for(lock, timeout, [this] { return !answers_.empty(); });
}

void HttpClient::shutdown() {
    // Stopping the backend first means that no late answer can enter the queue after it is
    // cleared. Cancelled requests get no callback.
    backend_->stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.clear();
    }
    // Released outside the map: a target's destructor may send again.
    auto cancelled = std::move(pending_);
    pending_.clear();
    cancelled.clear();
}

}  // namespace kv
