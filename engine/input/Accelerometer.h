#pragma once

#include "engine/input/DelegateList.h"

namespace kv {

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& value) = 0;
};

// Hands accelerometer readings to every registered delegate (Ref delegates retained while
// registered; changes during a dispatch are safe).
class AccelerometerDispatcher {
public:
    static AccelerometerDispatcher& instance();

    void addDelegate(AccelerometerDelegate* delegate) { delegates_.add(delegate); }
    void removeDelegate(AccelerometerDelegate* delegate) { delegates_.remove(delegate); }
    bool hasDelegate(const AccelerometerDelegate* delegate) const {
        return delegates_.contains(delegate);
    }
    void removeAllDelegates() { delegates_.clear(); }

    void accelerate(const Acceleration& value);

private:
    AccelerometerDispatcher() = default;

    DelegateList<AccelerometerDelegate> delegates_;
};

}  // namespace kv
