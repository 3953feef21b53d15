// Load on the development server over loopback: 200 clients x 50 signed requests each, every
// client on its own kept-alive connection, against one client alone as the baseline of the same
// run. Reports requests per second, p50/p99 latency and the process's peak memory.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devserver/Config.h"
#include "devserver/DevServer.h"
#include "devserver/Signature.h"
#include "engine/log/LogCapture.h"
#include "engine/net/UrlEncode.h"

namespace {

// Each benchmark starts a server inside this process and hands its port to load, which runs one
// thread per client and gathers the timings into a Run that report turns into counters. The client
// threads share the atomic failure count, while each writes latencies into a slot of its own, so
// no lock is needed. Joining the threads has to come before merging and sorting, because
// percentile reads its input as ascending. Server and clients live in one process, so the peak
// memory covers both.
constexpr int kClients = 200;
constexpr int kRequestsPerClient = 50;

// The clock is read once, so the stime that goes into the signature and the stime field sent
// beside it cannot differ when a second ticks over in between.
std::string signedPing(int uid, int seq) {
    long long stime = static_cast<long long>(std::time(nullptr));
    return kv::buildFormBody(
        {{"seq", std::to_string(seq)},
         {"uid", std::to_string(uid)},
         {"openid", "open-" + std::to_string(uid)},
         {"act", "ping"},
         {"auth_key", "k"},
         {"auth_time", "1700000000"},
         {"mod", "test"},
         {"args", R"({"n":1})"},
         {"sig", kvdev::requestSignature(kvdev::defaultRequestSalt(), uid, stime)},
         {"stime", std::to_string(stime)}});
}

// Peak resident memory of this process (VmHWM), in MiB.
double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label takes six characters; stod then skips the blanks and stops at the unit, so
        // "VmHWM: 20480 kB" gives 20480 / 1024 = 20.
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct Run {
    double seconds = 0;
    std::vector<double> latenciesMs;
    int failures = 0;
};

Run load(int port, int clients, int perClient) {
    // Sized before any thread starts, so the outer vector never moves while threads write to their
    // elements.
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop goes on changing it; the captured references
        // stay valid because load joins every thread before returning.
        threads.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);  // as the game client (curl) does
            http.set_connection_timeout(10);
            http.set_read_timeout(10);
            latencies[c].reserve(perClient);
            for (int i = 0; i < perClient; ++i) {
                // Built before t0, so signing stays out of the latency, though it still counts in
                // the run's total seconds.
                std::string body = signedPing(1000 + c, i);
                auto t0 = std::chrono::steady_clock::now();
                auto res = http.Post("/game", body, "application/x-www-form-urlencoded");
                auto t1 = std::chrono::steady_clock::now();
                // A failed request still records its latency below, so the request count in report
                // includes failures.
                if (!res || res->status != 200 || res->body.find("\"args\"") == std::string::npos)
                    ++failures;
                latencies[c].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        });
    }
    for (auto& t : threads) t.join();
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& l : latencies) run.latenciesMs.insert(run.latenciesMs.end(), l.begin(), l.end());
    std::sort(run.latenciesMs.begin(), run.latenciesMs.end());
    run.failures = failures;
    return run;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Rounds down to a measured sample: with 10,000 latencies, p99 is 0.99 * 9999 = 9899.01, so
    // index 9899.
    size_t i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}

void report(benchmark::State& state, const Run& run) {
    double requests = static_cast<double>(run.latenciesMs.size());
    state.counters["rps"] = requests / run.seconds;
    state.counters["p50_ms"] = percentile(run.latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(run.latenciesMs, 0.99);
    state.counters["peak_MiB"] = peakMemoryMiB();
    state.counters["failures"] = run.failures;
}

void BM_DevServerOneClient(benchmark::State& state) {
    kv::LogCapture quiet;  // the server logs every request
    kvdev::DevServer server;
    if (!server.start(0)) {
        state.SkipWithError("the development server did not start");
        return;
    }
    Run run;
    // 200 * 50 / 20 = 500 requests, a twentieth of the full load.
    for (auto _ : state) run = load(server.port(), 1, kClients * kRequestsPerClient / 20);
    report(state, run);
}

void BM_DevServer200Clients(benchmark::State& state) {
    kv::LogCapture quiet;
    kvdev::DevServer server;
    if (!server.start(0)) {
        state.SkipWithError("the development server did not start");
        return;
    }
    Run run;
    for (auto _ : state) run = load(server.port(), kClients, kRequestsPerClient);
    report(state, run);
}

// One iteration each: a load run is long enough on its own.
BENCHMARK(BM_DevServerOneClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DevServer200Clients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
