#pragma once

#include <string>

#include "Classes/player/VXObject.h"
#include "engine/json/JsonDocument.h"

struct SgemCfg;

// A stack of gems of one gem.dat id (registry kind 5). The id tells type and level:
// type = id / 100 - 1, level = id % 100; merging three of a level gives one of the next id.
class CVXGemObject : public CVXObject {
public:
    CVXGemObject() = default;

    int GetType() override { return OBJECT_TYPE_GEM; }
    int GetID() override { return id_; }
    const char* scriptTypeName() const override { return "CVXGemObject"; }

    // Only for id > 0. Announces the stack when the row exists and the count is positive.
    void InitWithIdCount(int id, int count);

    // The counted-item rule: the count never goes below 0; the bag pool hears of the stack
    // appearing, changing and emptying.
    void Add(int n);
    void Dec(int n);
    void SetCount(int n);
    int GetCount() const { return count_; }

    std::string GetGemName() const;
    // Packed like the hero name colour (red in the low byte); white for unknown names.
    int GetNameColor() const;
    // The attribute the gem adds (gem.dat field 4), its value as "+12" and as a number.
    std::string GetAttrName() const;
    std::string GetAttrValue() const;
    int GetAttrValueInt() const;
    int GetQualityLevel() const;
    std::string GetDesc() const;
    int GetSellPrice() const;
    std::string GetResource() const;
    int GetGemType() const;
    int GetGemLevel() const;
    // The level has reached what the server's age allows so far (gemopen.dat).
    bool IsMax() const;
    const SgemCfg* GetTableDefine() const { return row_; }

    // Asks the server to merge `n` times three of these into `n` of the next level.
    void DoMerge(int n);
    void _OnMergeResponse(kv::JsonDocument* response);

private:
    int id_ = 0;
    int count_ = 0;
    const SgemCfg* row_ = nullptr;
};

namespace VX_TOOLS {
// id % 100 and id / 100 - 1; 0 and -1 for ids not above 0.
int getGemLevel(int id);
int getGemType(int id);
}  // namespace VX_TOOLS
