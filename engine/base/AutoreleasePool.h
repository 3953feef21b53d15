#pragma once

#include <cstddef>
#include <vector>

namespace kv {

class Ref;

// Holds the creator references of freshly created objects until the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* obj) { objects_.push_back(obj); }
    // Releases everything added so far; objects added while draining wait for the next drain.
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace kv
