#pragma once

#include <string>

#include "Classes/player/VXObject.h"

struct SmaterialCfg;

// A stack of one material.dat id (registry kind 4). Only materials whose row shows them in
// the bag (field 10 is 1) tell the bag pool about their count; the others count silently.
// Without a row every read gives 0, "" or white.
class CVXMaterialObject : public CVXObject {
public:
    CVXMaterialObject() = default;

    int GetType() override { return OBJECT_TYPE_MATERIAL; }
    int GetID() override { return id_; }
    const char* scriptTypeName() const override { return "CVXMaterialObject"; }

    // Only for id > 0.
    void InitWithIdCount(int id, int count);

    // The counted-item rule (the count never goes below 0).
    void Add(int n);
    void Dec(int n);
    void SetCount(int n);
    int GetCount() const { return count_; }

    std::string GetMaterialName() const;
    // Packed like the hero name colour; black for unknown quality names, white without a row.
    int GetMaterialNameColor() const;
    std::string GetCategory() const;  // field 2
    std::string GetDesc() const;
    std::string GetResource() const;
    int GetSellPrice() const;
    bool showInBag() const;
    bool showUse() const;
    bool showSell() const;
    float GetUseEffect() const;
    int GetMergeNum() const;
    // Pills and merge materials are combined in the bag.
    bool IsCombine() const;
    const SmaterialCfg* GetTableDefine() const { return row_; }

private:
    int id_ = 0;
    int count_ = 0;
    const SmaterialCfg* row_ = nullptr;
};
