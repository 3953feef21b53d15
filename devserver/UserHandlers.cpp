/*
 * Keeps each user's account in memory behind one mutex and answers two "user" requests from it. A
 * user's account is copied from the template on first access, whether that access reads or writes,
 * so the template must be set before the users it is meant for turn up. The handlers share
 * ownership of the accounts and build their replies from copies or returned values, outside the
 * lock.
 */
#include "devserver/UserHandlers.h"

#include <cstdlib>

#include "engine/json/JsonDocument.h"

namespace kvdev {

namespace {

// Merges into `out`: slots the object lacks keep their counts. A key that is no number reads as 0
// and is dropped, as is "10" when `last` is 9.
void readSlots(const kv::JsonValue& object, int last, std::map<int, int>& out) {
    for (const kv::JsonMember& member : object.members()) {
        int n = std::atoi(std::string(member.name).c_str());
        if (n >= 1 && n <= last && member.value.isInt()) out[n] = member.value.asInt();
    }
}

void writeSlots(kv::JsonValue object, const std::map<int, int>& slots) {
    for (const auto& [slot, value] : slots) object.setInt(std::to_string(slot), value);
}

}  // namespace

void UserAccounts::setTemplate(const UserAccount& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    template_ = account;
}

// The reference points at guarded data, so it must not be used after the caller's lock is gone.
// Later template changes leave an existing entry as it is.
UserAccount& UserAccounts::account(int uid) {
    auto it = accounts_.find(uid);
    if (it == accounts_.end()) it = accounts_.emplace(uid, template_).first;
    return it->second;
}

UserAccount UserAccounts::get(int uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return account(uid);
}

void UserAccounts::set(int uid, const UserAccount& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    account(uid) = value;
}

// A product outside 1 to 9 still credits both totals: 60 for product 12 turns cash 100 into 160.
void UserAccounts::pay(int uid, int cash, int product) {
    std::lock_guard<std::mutex> lock(mutex_);
    UserAccount& a = account(uid);
    a.cash += cash;
    a.paid += cash;
    if (product >= 1 && product <= UserAccount::kPaySlots) ++a.payList[product];
}

// Compares and stores under one lock, so of two simultaneous requests for the same step only the
// first sees a lower value. With 4 stored, step 6 returns 4 and stores 6; a repeat returns 6.
int UserAccounts::raiseTutorialOpen(int uid, int step) {
    std::lock_guard<std::mutex> lock(mutex_);
    UserAccount& a = account(uid);
    int before = a.tutorialOpen;
    if (step > before) a.tutorialOpen = step;
    return before;
}

void accountFromPlayer(const kv::JsonValue& player, UserAccount& out) {
    kv::JsonValue status = player.getObject("status");
    out.cash = status.getInt("cash", out.cash);
    out.vip = status.getInt("vip", out.vip);
    out.tutorialOpen = player.getObject("mark").getInt("tutorial_open", out.tutorialOpen);
    kv::JsonValue activity = player.getObject("activity");
    out.paid = activity.getInt("paid", out.paid);
    readSlots(activity.getObject("pay_list"), UserAccount::kPaySlots, out.payList);
    readSlots(activity.getObject("vip_buy"), UserAccount::kVipSlots, out.vipBuy);
    readSlots(activity.getObject("vip_got_times"), UserAccount::kVipSlots, out.vipGotTimes);
    kv::JsonValue card = activity.getObject("month_card");
    out.monthCardGotDay = card.getInt("got_day", out.monthCardGotDay);
    out.monthCardLeftDays = card.getInt("left_days", out.monthCardLeftDays);
}

void registerUserHandlers(GameProtocol& protocol, const std::shared_ptr<UserAccounts>& accounts) {
    protocol.registerHandler("get_cash", "user", [accounts](const Request& request) {
        UserAccount a = accounts->get(request.uid);
        kv::JsonDocument doc = kv::JsonDocument::object();
        kv::JsonValue data = doc.setObject("data");
        data.setInt("cash", a.cash);
        data.setInt("vip", a.vip);
        data.setInt("paid", a.paid);
        writeSlots(data.setObject("pay_list"), a.payList);
        writeSlots(data.setObject("vip_buy"), a.vipBuy);
        writeSlots(data.setObject("vip_got_times"), a.vipGotTimes);
        kv::JsonValue card = data.setObject("month_card");
        card.setInt("got_day", a.monthCardGotDay);
        card.setInt("left_days", a.monthCardLeftDays);
        return doc;
    });
    protocol.registerHandler("tutorial_open", "user", [accounts](const Request& request) {
        kv::JsonDocument doc = kv::JsonDocument::object();
        kv::JsonValue step = request.args.get("step");
        // Refused before the account is touched. Step 0 passes, and is new to an account still at
        // the default -1.
        if (!step.isInt() || step.asInt() < 0) {
            doc.setInt("code", kCodeBadStep);
            doc.setString("desc", "step must be a number of at least 0");
            return doc;
        }
        if (accounts->raiseTutorialOpen(request.uid, step.asInt()) >= step.asInt()) {
            doc.setInt("code", kCodeStepOpen);
            doc.setString("desc", "step is open already");
            return doc;
        }
        doc.setInt("tutorial_open", step.asInt());
        return doc;
    });
}

}  // namespace kvdev
