#pragma once

#include <string>
#include <vector>

#include "Classes/player/VXObject.h"

struct SroleCfg;

// The soul cards of one hero (registry kind 2, id = role.dat id): a counted bag item that
// shows the hero's table values before the player owns the hero.
class CVXRoleCardObject : public CVXObject {
public:
    CVXRoleCardObject() = default;

    int GetType() override { return OBJECT_TYPE_ROLE_CARD; }
    int GetID() override { return id_; }
    const char* scriptTypeName() const override { return "CVXRoleCardObject"; }

    // For id >= 0. Only a card with a role.dat row keeps it and is announced (positive count).
    void Initial(int id, int count);

    // The counted-item rule (the count never goes below 0).
    void Add(int n);
    void Dec(int n);
    int GetCount() const { return count_; }

    std::string GetRoleName() const;
    int GetRoleQuality() const;
    int getSoldierCfgType() const;
    // As for heroes: packed, red in the low byte.
    int GetRoleNameColor() const;
    int GetAttack() const;
    int GetDefence() const;
    int GetResist() const;
    int GetHealth() const { return 0; }
    int GetGrouth() const { return -1; }
    // Attack, defence, resist, health.
    std::vector<int> GetAttrs() const;
    int GetReceiveMode() const;
    int GetSoul() const;
    int GetExchangeSoul() const;
    int GetSoulXp() const;
    // The player owns this hero already.
    bool IsHad() const;

    // Types 0 and 1 the picture as it is, 2 its icon form; "" for other types.
    std::string GetRoleIcon(int type) const;
    std::string GetSoldierWordIcon() const;
    std::string GetWeaponRes() const;
    std::string GetWeaponName() const;
    std::string GetRoleFrameImg() const;
    std::string GetRoleIcoBgImg() const;
    std::string GetIconFrame() const { return GetRoleIcoBgImg(); }
    std::string GetRoleCardBgImg() const;
    // The tavern has no picture of its own for cards.
    std::string GetTavernBGImg() const { return std::string(); }
    const SroleCfg* GetTableDefine() const { return row_; }

private:
    void SetCount(int n);

    int id_ = 0;
    int count_ = 0;
    const SroleCfg* row_ = nullptr;
};
