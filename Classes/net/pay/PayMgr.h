#pragma once

#include "engine/base/Ref.h"

class CMessageMgr;

// After an outside payment, asks the server for the player's cash every 10 s until a cash
// answer arrived, at most five times. Main thread only.
class CPayMgr : public kv::Ref {
public:
    static CPayMgr* GetInst();

    // Clears the player's cash-updated flag and starts polling.
    void StartRequest();
    // One poll: while the player exists, no cash answer came and fewer than five requests
    // went out, asks for the cash; otherwise stops and starts the count again.
    void RepeatRequest(float dt);
    void haltPay();
    void resumePay();

    int requestCount() const { return requests_; }
    bool isPolling() const;

    static constexpr float kInterval = 10.0f;
    static constexpr int kMaxRequests = 5;

private:
    CPayMgr();
    ~CPayMgr() override;

    int requests_ = 0;
    CMessageMgr* messages_;  // its own request manager (retained)
};
