// 1,000 loopback GETs through kv::HttpClient (worker thread + main-thread delivery) against the
// same transfers driven by a bare curl_multi_perform/poll loop, in the same run. Each side has a
// server of its own (no connections or server threads left over from the other side), and the
// runs repeat often enough that the medians stand above the spread of a shared machine.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>

#include "engine/net/HttpClient.h"
#include "tests/support/HttpTestServer.h"

namespace {

// Both benchmarks fetch batches of kRequests bodies of the same size and count a batch as good
// only if every transfer succeeded. One queues requests on the client and pumps its answers until
// none is pending; the other drives a single curl multi handle on the calling thread. main runs
// them through RatioReporter, which stores the reported times by benchmark name while the runs go
// on and compares the medians once they have all finished.
constexpr int kRequests = 1000;
constexpr long kPerHost = 8;  // the client's default cap, applied to the baseline too
constexpr int kRepetitions = 9;

enum class Side { Client, CurlLoop };

kv::test::HttpTestServer& server(Side side) {
    // Both servers are built on the first call, whichever side asks, and then last until the
    // program exits.
    static kv::test::HttpTestServer client, curlLoop;
    return side == Side::Client ? client : curlLoop;
}

std::string bigUrl(Side side, int64_t bytes) {
    return server(side).url("/big?bytes=" + std::to_string(bytes));
}

void BM_HttpClient(benchmark::State& state) {
    kv::HttpClient client;
    const std::string url = bigUrl(Side::Client, state.range(0));
    size_t received = 0;
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kRequests; ++i) {
            kv::HttpRequest request;
            request.url = url;
            // The callback holds references to locals, and done belongs to this iteration, so the
            // loop below must drain every pending request before the iteration ends.
            request.callback = [&](const kv::HttpResponse& r) {
                received += r.body.size();
                done += r.succeeded;
            };
            client.send(std::move(request));
        }
        while (client.pendingCount() > 0) {
            client.waitForAnswers(std::chrono::milliseconds(100));
            client.deliverAnswers();
        }
        if (done != kRequests) state.SkipWithError("a request failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(received));
    state.SetItemsProcessed(state.iterations() * kRequests);
}

// curl passes bytes without a terminator, hence the explicit length; returning any other count
// would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_CurlMultiLoop(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kPerHost);
    const std::string url = bigUrl(Side::CurlLoop, state.range(0));
    size_t received = 0;
    // Sized once and never resized, so the element addresses given to curl as write targets stay
    // valid throughout a batch.
    std::vector<std::string> bodies(kRequests);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            bodies[i].clear();
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[i]);
            curl_multi_add_handle(multi, easy);
        }
        // running starts at 1 only to enter the loop; the first perform overwrites it with the
        // real number of active transfers.
        int running = 1, done = 0;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            int queued = 0;
            // Messages are read after every perform, including the one that brings running to 0,
            // so the last transfers are counted and freed too.
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The handle and the result are taken from msg before the removal, because the
                // message does not survive curl_multi_remove_handle.
                CURL* easy = msg->easy_handle;
                done += msg->data.result == CURLE_OK;
                curl_multi_remove_handle(multi, easy);
                curl_easy_cleanup(easy);
            }
            // Sleeps until a socket is active or a second has passed; skipped once nothing runs,
            // so the batch does not end with an idle wait.
            if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (const auto& b : bodies) received += b.size();
        if (done != kRequests) state.SkipWithError("a request failed");
    }
    curl_multi_cleanup(multi);
    state.SetBytesProcessed(static_cast<int64_t>(received));
    state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(BM_CurlMultiLoop)
    ->Arg(16)
    ->Arg(65536)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HttpClient)
    ->Arg(16)
    ->Arg(65536)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Prints the client's median time over the baseline's for each body size after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates carry their kind as a name suffix, so each gets an entry of its own. Both
        // benchmarks report in milliseconds, so the unit cancels out in the ratio.
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void printRatios() const {
        // The closing slash ends the argument, so "/16/" cannot match a size that merely begins
        // with 16.
        for (const char* arg : {"/16/", "/65536/"}) {
            double client = find(std::string("BM_HttpClient") + arg);
            double curl = find(std::string("BM_CurlMultiLoop") + arg);
            if (client > 0 && curl > 0) {
                std::printf("body %s bytes: client/curl-loop time ratio %.2f\n", arg,
                            client / curl);
            }
        }
    }

private:
    // Returns 0 when no median was stored, for example when a filter left that benchmark out, and
    // printRatios then skips the line.
    double find(const std::string& prefix) const {
        for (const auto& [name, time] : times_) {
            // The size test comes first so that size() - 7 cannot wrap around on a short name.
            bool median = name.size() > 7 && name.compare(name.size() - 7, 7, "_median") == 0;
            if (median && name.rfind(prefix, 0) == 0) return time;
        }
        return 0;
    }

    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
