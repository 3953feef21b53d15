/*
 * Works out the reminder times from the self object, the level table and the server clock, giving
 * 0 when the data for a reminder is missing.
 */
#include "Classes/app/NotificationPolicy.h"

#include <algorithm>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"

namespace {

const CVXSelfObject* self() {
    return CVXObjectManager::GetInst()->GetSelfObject();
}

}  // namespace

int NotificationPolicy::getNextFoodReachedMaxTime() {
    const CVXSelfObject* player = self();
    const int level = player ? player->GetPlayerLevel() : 0;
    if (level <= 0) return 0;
    const SlevelCfg* row = CGameDataMgr::GetInst()->GetLevelData(level);
    // A level row without a food rate would never fill: no reminder.
    if (!row || row->foodPerHour <= 0) return 0;
    // Only whole hours count: a capacity of 1000 at 300 per hour gives 3 hours, so 10800 seconds
    // after the farm time.
    return CUserdata::GetInst()->getFarmTime() + (row->foodCapacity / row->foodPerHour) * 3600;
}

int NotificationPolicy::getLongestTrainingCooldownTime() {
    const CVXSelfObject* player = self();
    const auto* slots = player ? player->getRoleTrainMap() : nullptr;
    if (!slots) return 0;
    int latest = 0;
    for (const auto& [slot, train] : *slots) {
        // A negative level marks a slot that is not in use, and its timer is ignored.
        if (train.level >= 0) latest = std::max(latest, train.timer);
    }
    return latest;
}

int NotificationPolicy::getFreeSolicitTime() {
    const CVXSelfObject* player = self();
    if (!player) return 0;
    const int next = player->GetTavernCashFree();
    // A time equal to the server's current time is already due and gives 0.
    return next > CUserdata::GetInst()->getServerTime() ? next : 0;
}
