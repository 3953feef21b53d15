#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kv::cpu {

// Frame-sized coverage masks (0 hidden, 255 shown) for clips that are not plain rectangles,
// reused between frames.
class MaskPool {
public:
    using Mask = std::unique_ptr<std::vector<uint8_t>>;
    Mask take(size_t size) {
        Mask m;
        if (!free_.empty()) {
            m = std::move(free_.back());
            free_.pop_back();
        } else {
            m = std::make_unique<std::vector<uint8_t>>();
        }
        m->resize(size);
        return m;
    }
    void give(Mask m) {
        if (m) free_.push_back(std::move(m));
    }

private:
    std::vector<Mask> free_;
};

}  // namespace kv::cpu
