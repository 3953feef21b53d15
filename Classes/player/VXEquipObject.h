#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/player/VXEquipPiece.h"
#include "engine/json/JsonValue.h"

struct SequipsCfg;

// One equipment piece of the bag or of a hero (registry kind 3). Its id is the member name of
// the piece in the server's "equips" section; its table id names the equips.dat row.
//
// The bag pool lists pieces without an owner, the select pool (the equipment picker) lists
// every piece, the role pool shows what heroes wear; the setters keep the three in step.
// Destroying a piece without an owner removes it from the bag and the picker.
class CVXEquipObject : public CVXEquipPiece {
public:
    explicit CVXEquipObject(int id = 0) : equipId_(id) {}
    ~CVXEquipObject() override;

    int GetID() override { return equipId_; }
    const char* scriptTypeName() const override { return "CVXEquipObject"; }

    // Ignored unless `id` is this piece's id. Reads the server fields; a piece whose table id
    // has no equips.dat row stops there (no sockets, no force, nothing told).
    void InitWithEquip(const kv::JsonValue& json, int id);

    int GetTableID() const { return tableId_; }
    // The row follows the table id (null when equips.dat lacks it) and the force is redone.
    void SetTableID(int id);
    int GetAttrID() const { return attrId_; }
    void SetAttrID(int id);
    int GetStrengthLevel() const { return strength_; }
    void SetStrengthLevel(int level);
    int GetOwnerID() override { return owner_; }
    void SetOwnerID(int hero) override;
    int GetGodID() const { return godId_; }
    void SetGodID(int id);
    int GetGodStar() const { return godStar_; }
    void SetGodStar(int stars);
    int GetCurGodExp() const { return godCurExp_; }
    void SetCurGodExp(int exp) { godCurExp_ = exp; }
    int GetUpGodExp() const { return godUpExp_; }
    void SetUpGodExp(int exp) { godUpExp_ = exp; }
    const SequipsCfg* GetTableDefine() override { return row_; }

    // equips.dat field 9 ("weapon", "armor", ...); "" without a row.
    std::string GetEquipSlot() const;
    // Sockets count from 1; outside them reading gives 0 and writing changes nothing.
    int getGemIdByPos(int n) const;
    void setGemIdByPos(int n, int gem);
    const std::vector<int>& GetGemsID() const { return gems_; }
    // {"1":gem,"2":gem,...} over every socket.
    std::string GetGemsIDJson() const;
    // "uires/ui_3rd/icon/" and the row's picture (the kind does not matter); "" without a row.
    std::string GetResource(int type) const;

    // Each value comes from the scripts ("getEquipAttrById" with this id and the name).
    float GetAttack() override;
    float GetDefence() override;
    float GetMDefence() override { return GetDefence(); }
    float GetHealth() override;
    float GetCritDamage() override;
    float GetHit() override;
    float GetMiss() override;
    float GetBlock() override;
    float GetUnblock() override;
    float GetFortitude() override;
    float GetPower() override;

    int GetEquipFightForce() override { return fightForce_; }

    // The force of a row with an extra-stat row (null: none), as the scripts rank pieces.
    static int ComputeFightForce(const SequipsCfg& row, int attrId);

private:
    float ScriptAttr(const char* name);
    void RecomputeFightForce();
    bool InBag() const { return owner_ == 0; }

    int equipId_ = 0;
    int tableId_ = 0;
    int attrId_ = 0;
    int strength_ = 0;
    int16_t owner_ = 0;
    int godId_ = 0;
    int16_t godStar_ = 0;
    int godCurExp_ = 0;
    int godUpExp_ = 0;
    std::vector<int> gems_;
    int fightForce_ = 0;
    const SequipsCfg* row_ = nullptr;
};
