#pragma once

#include <string>
#include <string_view>

namespace kvdev {

// Outside text made safe for one log line: control bytes become '?', long text is cut.
std::string logText(std::string_view text, size_t max = 64);

}  // namespace kvdev
