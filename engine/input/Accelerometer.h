#pragma once

#include <vector>

namespace kv {

class Ref;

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

    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    bool hasDelegate(const AccelerometerDelegate* delegate) const;
    void removeAllDelegates();

    void accelerate(const Acceleration& value);

private:
    struct Entry {
        AccelerometerDelegate* delegate;
        Ref* owner;
        bool dead = false;
    };
    AccelerometerDispatcher() = default;
    void purge();

    std::vector<Entry> entries_;
    int dispatching_ = 0;
};

}  // namespace kv
