#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/json/JsonDocument.h"

namespace kvdev {

// The gift-code service: GET <base>/cdkey?cdkey=<code>&uid=<n>. Each code of the world's
// "cdkeys.json" (code -> award array) can be exchanged once per user:
//   {"code":0,"award":[...]}                 the award of the code
//   {"code":1,"desc":"bad request"}          cdkey or uid missing, uid not a number
//   {"code":7,"desc":"unknown code"}
//   {"code":8,"desc":"code used"}            this user exchanged it already
// Thread-safe.
class CdKeyBook {
public:
    void add(const std::string& code, kv::JsonDocument award);
    // The answer text for a query string.
    std::string exchange(std::string_view query);
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, kv::JsonDocument> awards_;
    std::set<std::pair<std::string, int>> used_;
};

// Reads <dir>/cdkeys.json; false when it is missing or not an object of arrays.
bool loadCdKeys(const std::string& dir, CdKeyBook& book);

}  // namespace kvdev
