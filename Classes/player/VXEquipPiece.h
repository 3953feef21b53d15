#pragma once

#include "Classes/player/VXObject.h"

struct SequipsCfg;

// What heroes and the registry need from an equipment piece (registry kind 3): its owner, its
// table row and the fighting values heroes add up. The bag's equipment object implements it
// and registers its factory with the registry.
class CVXEquipPiece : public CVXObject {
public:
    int GetType() override { return OBJECT_TYPE_EQUIP; }

    // The hero wearing the piece; 0 (or below) while it lies in the bag.
    virtual int GetOwnerID() = 0;
    // Moves the piece to a hero (0: back to the bag) and tells the script-side lists.
    virtual void SetOwnerID(int hero) = 0;
    // The equips.dat row of the piece; null while it has none.
    virtual const SequipsCfg* GetTableDefine() = 0;
    virtual int GetEquipFightForce() = 0;

    virtual float GetAttack() = 0;
    virtual float GetDefence() = 0;
    virtual float GetMDefence() = 0;
    virtual float GetHealth() = 0;
    virtual float GetCritDamage() = 0;
    virtual float GetFortitude() = 0;
    virtual float GetBlock() = 0;
    virtual float GetMiss() = 0;
    virtual float GetUnblock() = 0;
    virtual float GetHit() = 0;
    virtual float GetPower() = 0;

    // The row's equipment level (equips.dat field 8); 0 without a row.
    int GetLevel();
};
