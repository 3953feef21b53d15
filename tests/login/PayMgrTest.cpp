// After a payment the cash is asked for at most five times, ten seconds apart, until a cash
// answer came.
#include "tests/login/LoginFixture.h"

namespace {

class PayMgrTest : public logintest::LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        CGlobalData::GetInst()->setGameServerUrl("http://game.test/g");
    }
    size_t cashRequests() const {
        size_t n = 0;
        for (const auto& s : open()) n += s.transfer.body.find("act=get_cash") != std::string::npos;
        return n;
    }
};

TEST_F(PayMgrTest, AtMostFiveRequestsTenSecondsApart) {
    CVXSelfObject* self = makeSelf();
    self->SetCashUpdated(true);
    CPayMgr* pay = CPayMgr::GetInst();
    pay->StartRequest();
    EXPECT_FALSE(self->IsCashUpdated());  // the start forgets an earlier answer
    frames(9.9);
    EXPECT_EQ(cashRequests(), 0u);
    frames(0.2);
    EXPECT_EQ(cashRequests(), 1u);
    frames(9.6);
    EXPECT_EQ(cashRequests(), 1u);
    frames(0.5);
    EXPECT_EQ(cashRequests(), 2u);
    frames(60);
    EXPECT_EQ(cashRequests(), 5u);
    EXPECT_FALSE(pay->isPolling());
    EXPECT_EQ(pay->requestCount(), 0);  // ready for the next payment

    // The next payment polls again from the start.
    pay->StartRequest();
    frames(10.1);
    EXPECT_EQ(pay->requestCount(), 1);
}

TEST_F(PayMgrTest, CashAnswerEndsThePolling) {
    makeSelf()->InitStatus(kv::JsonDocument::parse(R"({"cash":100})"));
    CPayMgr* pay = CPayMgr::GetInst();
    pay->StartRequest();
    frames(20.1);
    ASSERT_EQ(cashRequests(), 2u);
    answer(R"({"act":"get_cash","mod":"user","code":0,"data":{"cash":500,"vip":1}})");
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    EXPECT_EQ(self->GetAttrData(E_SELF_ATTR_CASH), 500);
    EXPECT_TRUE(self->IsCashUpdated());
    frames(10.1);
    EXPECT_EQ(cashRequests(), 1u);  // the other one is still open; no new one
    EXPECT_FALSE(pay->isPolling());
}

TEST_F(PayMgrTest, WithoutAPlayerNothingIsAsked) {
    CPayMgr* pay = CPayMgr::GetInst();
    pay->StartRequest();
    EXPECT_TRUE(pay->isPolling());
    frames(10.1);
    EXPECT_EQ(cashRequests(), 0u);
    EXPECT_FALSE(pay->isPolling());

    // Halted and resumed by hand.
    makeSelf();
    pay->resumePay();
    pay->haltPay();
    frames(10.1);
    EXPECT_EQ(cashRequests(), 0u);
}

}  // namespace
