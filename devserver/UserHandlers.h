#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "devserver/GameProtocol.h"

namespace kvdev {

// One player's premium-currency and feature-opening state on the development server.
struct UserAccount {
    static constexpr int kPaySlots = 9;
    static constexpr int kVipSlots = 30;

    int cash = 0;
    int vip = 0;
    int paid = 0;                    // premium currency bought so far
    int tutorialOpen = -1;           // highest feature-opening step reached
    std::map<int, int> payList;      // product 1..9 to purchases
    std::map<int, int> vipBuy;       // VIP level 1..30 to 1 when its pack was bought
    std::map<int, int> vipGotTimes;  // VIP level 1..30 to times claimed
    int monthCardGotDay = 0;
    int monthCardLeftDays = 0;
};

// Accounts by user id. A user seen for the first time starts from the template (the world's
// sample player, or the defaults above). Thread-safe.
class UserAccounts {
public:
    void setTemplate(const UserAccount& account);
    UserAccount get(int uid);
    void set(int uid, const UserAccount& value);
    // An outside payment: `cash` more premium currency, counted as paid, for product `product`
    // (1..9; other products count nothing in the pay list).
    void pay(int uid, int cash, int product);
    // Stores `step` when it is above the stored step; the stored step before the call.
    int raiseTutorialOpen(int uid, int step);

private:
    UserAccount& account(int uid);  // with the lock held

    std::mutex mutex_;
    UserAccount template_;
    std::map<int, UserAccount> accounts_;
};

// The account part of a sample player's login data: "status" "cash" and "vip", "mark"
// "tutorial_open", "activity" "paid", "pay_list", "vip_buy", "vip_got_times" and
// "month_card". Missing members keep the values of `out`.
void accountFromPlayer(const kv::JsonValue& player, UserAccount& out);

// "get_cash"/"user": {"data": {"cash", "vip", "paid", "pay_list", "vip_buy", "vip_got_times",
//                               "month_card": {"got_day", "left_days"}}}
// "tutorial_open"/"user" with args {"step": n}: a step above the stored one is stored and
// answered as {"tutorial_open": n}; code 7 when "step" is not a number of at least 0, code 8
// when the step is open already.
void registerUserHandlers(GameProtocol& protocol, const std::shared_ptr<UserAccounts>& accounts);

constexpr int kCodeBadStep = 7;
constexpr int kCodeStepOpen = 8;

}  // namespace kvdev
