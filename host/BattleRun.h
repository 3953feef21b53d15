#pragma once

#include <csignal>
#include <cstdint>

namespace kvhost {

struct HostOptions;
class HostDisplay;
class TriggerRunner;

// --battle: once the launch has its panel manager, opens the report file on the battle field
// and plays fixed-delta frames (paced to real time at a window) until the result screen was up
// for a second; headless, each dialogue line is tapped away after a second. With --contact-sheet a
// frame of every turn and one of the result go on one sheet. 0 when the result came, 1 when the
// file holds no battle, 3 on the time-out.
int runBattle(const HostOptions& opts, HostDisplay& display, TriggerRunner& triggers,
              const volatile std::sig_atomic_t& stop, uint64_t& played);

}  // namespace kvhost
