#pragma once

#include <map>

namespace kv {
class HttpClient;
}

// Makes the frame loop hand HTTP answers to their callbacks: one director frame listener per
// client, delivering its answers each frame.
class HttpDelivery {
public:
    static HttpDelivery& instance();

    // Adds the client's listener unless it is there (again after a director reset).
    void ensure(kv::HttpClient& client);
    // Removes it (before the client goes away).
    void stop(kv::HttpClient& client);

private:
    std::map<kv::HttpClient*, int> listeners_;
};
