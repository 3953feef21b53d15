/*
 * Polls for the player's cash after a payment. StartRequest clears the flag and schedules
 * RepeatRequest, which asks again until the flag is set, the player is gone or the limit is
 * reached. The scheduler key and this object identify the one polling job.
 */
#include "Classes/net/pay/PayMgr.h"

#include "Classes/net/CMessageMgr.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"

namespace {

constexpr const char* kPollKey = "CPayMgr::RepeatRequest";

kv::Scheduler& scheduler() {
    return kv::Director::instance().getScheduler();
}

}  // namespace

CPayMgr* CPayMgr::GetInst() {
    static CPayMgr* mgr = new CPayMgr();
    return mgr;
}

CPayMgr::CPayMgr() : messages_(CMessageMgr::GetNewInst(false)) {
    messages_->retain();
}

CPayMgr::~CPayMgr() {
    scheduler().unschedule(kPollKey, this);
    messages_->release();
}

void CPayMgr::StartRequest() {
    if (CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject())
        self->SetCashUpdated(false);
    kv::log("payment: polling for the new cash");
    resumePay();
}

void CPayMgr::RepeatRequest(float) {
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    // With a limit of 5, five polls send a request and the sixth stops the job and resets the
    // count. haltPay alone keeps the count, so polling taken up again with resumePay continues
    // from it.
    if (self && !self->IsCashUpdated() && requests_ < kMaxRequests) {
        self->RequestUserCash();
        ++requests_;
        return;
    }
    haltPay();
    requests_ = 0;
}

void CPayMgr::haltPay() {
    scheduler().unschedule(kPollKey, this);
}

void CPayMgr::resumePay() {
    scheduler().schedule([this](float dt) { RepeatRequest(dt); }, this, kPollKey, kInterval);
}

bool CPayMgr::isPolling() const {
    return scheduler().isScheduled(kPollKey, this);
}
