/*
 * Routes the city's calls to the installed hooks and falls back to a default where none is set;
 * the constructor clears every hook through reset(), so a fresh instance runs on the defaults
 * alone.
 */
#include "Classes/city/CityHooks.h"

#include "Classes/battle/SkillEffect.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"

CityHooks& CityHooks::instance() {
    static CityHooks hooks;
    return hooks;
}

void CityHooks::reset() {
    isOccupyingGoldMine = nullptr;
    setGoldMineHarvestTime = nullptr;
    chatViewShown = nullptr;
    chatViewHidden = nullptr;
    chatPanelsReset = nullptr;
    makeUIEffect = nullptr;
    goldMineHarvestTime = -1;
}

bool CityHooks::IsOccupyingGoldMine() const {
    if (isOccupyingGoldMine) return isOccupyingGoldMine();
    // Without a player or mine data the answer is no. An occupyingId of 0 already names a pit;
    // negative values mean none.
    CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
    const SGoldmineData* mine = self ? self->GetGoldmineSomeData() : nullptr;
    return mine && mine->occupyingId >= 0;
}

void CityHooks::SetGoldMineHarvestTime(int t) {
    if (setGoldMineHarvestTime) {
        setGoldMineHarvestTime(t);
    } else {
        goldMineHarvestTime = t;
    }
}

kv::Node* CityHooks::MakeUIEffect(const std::string& name) const {
    if (makeUIEffect) return makeUIEffect(name);
    CUIEffect* effect = CUIEffect::create();
    effect->Show(name, 0);
    return effect;
}
