/*
 * Passes each accelerometer reading on to the registered delegates.
 */
#include "engine/input/Accelerometer.h"

namespace kv {

AccelerometerDispatcher& AccelerometerDispatcher::instance() {
    // Never deleted, so it stays usable during static destruction.
    static AccelerometerDispatcher* dispatcher = new AccelerometerDispatcher();
    return *dispatcher;
}

void AccelerometerDispatcher::accelerate(const Acceleration& value) {
    delegates_.forEach([&value](AccelerometerDelegate* d) { d->didAccelerate(value); });
}

}  // namespace kv
