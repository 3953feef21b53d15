/*
 * Holds one gem stack's count and table row, keeps the bag pool informed of the count, and has
 * gems merged by the server. Once the stack is set up, its count changes through SetCount, which
 * clamps and notifies in one place. A merge alters nothing locally until the answer arrives:
 * DoMerge posts the request, and _OnMergeResponse takes the used gems from this stack and adds the
 * results to the next one. Type and level come from the id, the texts and the price from the row.
 */
#include "Classes/player/VXGemObject.h"

#include <cstdint>

#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/player/GemLevelCap.h"
#include "Classes/player/ItemColors.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "engine/log/Log.h"

namespace {

constexpr const char kIconFolder[] = "uires/ui_3rd/icon/";

}  // namespace

void CVXGemObject::InitWithIdCount(int id, int count) {
    if (id <= 0) return;
    id_ = id;
    count_ = CVXNotify::ClampCount(count);
    row_ = CGameDataMgr::GetInst()->GetGemData(id);
    if (row_ && count_ > 0) CVXNotify::Call(CVXNotify::POOL_BAG, "createGemItemAPI", id_);
}

void CVXGemObject::Add(int n) {
    SetCount(vxhelpers::AddClamped(count_, n));
}

void CVXGemObject::Dec(int n) {
    // Negating INT32_MIN would overflow, so INT32_MAX is used for it and the sum saturates there.
    SetCount(vxhelpers::AddClamped(count_, n == INT32_MIN ? INT32_MAX : -n));
}

void CVXGemObject::SetCount(int n) {
    // NotifyCount chooses its call from both counts, so the old one is read before it is
    // overwritten. With 2 gems, Dec(3) arrives here as -1, is stored as 0 and leads to a delete.
    const int old = count_;
    count_ = CVXNotify::ClampCount(n);
    CVXNotify::NotifyCount(kGemItemFunctions, id_, old, count_);
}

std::string CVXGemObject::GetGemName() const {
    return row_ ? row_->name : std::string();
}

int CVXGemObject::GetNameColor() const {
    return itemcolors::GemNameColor(row_ ? row_->qualityColor : std::string());
}

std::string CVXGemObject::GetAttrName() const {
    return row_ ? row_->field4 : std::string();
}

std::string CVXGemObject::GetAttrValue() const {
    return "+" + std::to_string(GetAttrValueInt());
}

int CVXGemObject::GetAttrValueInt() const {
    return row_ ? row_->attrValue : 0;
}

int CVXGemObject::GetQualityLevel() const {
    return row_ ? row_->qualityLevel : 0;
}

std::string CVXGemObject::GetDesc() const {
    return row_ ? row_->description : std::string();
}

int CVXGemObject::GetSellPrice() const {
    return row_ ? row_->sellPrice : 0;
}

std::string CVXGemObject::GetResource() const {
    return row_ ? kIconFolder + row_->picture : std::string();
}

int CVXGemObject::GetGemType() const {
    return VX_TOOLS::getGemType(id_);
}

int CVXGemObject::GetGemLevel() const {
    return VX_TOOLS::getGemLevel(id_);
}

bool CVXGemObject::IsMax() const {
    return GetGemLevel() >= gemcap::CurrentLevelCap();
}

void CVXGemObject::DoMerge(int n) {
    kv::JsonDocument args = kv::JsonDocument::object();
    args.setInt("gid", id_);
    args.setInt("count", n);
    const std::string text = args.toString();
    kv::log("--- request args: %s", text.c_str());
    CMessageMgr::GetInst()->RequestPost(CGlobalData::GetInst()->getGameServerUrl(), "merge", "gem",
                                        text, this,
                                        json_response_selector(CVXGemObject::_OnMergeResponse));
}

// Three of this level became one of the next, `count` times.
void CVXGemObject::_OnMergeResponse(kv::JsonDocument* response) {
    if (!response) return;
    kv::log("%s", response->toString().c_str());
    // The default of -1 makes an answer without a code count as a failed one.
    if (response->getInt("code", -1) != 0) return;
    kv::JsonValue args = response->getObject("args");
    if (!args.isObject()) return;
    const int merged = args.getInt("count");
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    // A login in between replaced the bag: this stack is gone and the answer is stale.
    if (registry->GetVXObject(id_, OBJECT_TYPE_GEM) != this) {
        kv::log("gem merge: gem %d is no longer in the bag, answer dropped", id_);
        return;
    }
    // At INT32_MAX the id of the next level, id_ + 1, would overflow.
    if (merged <= 0 || id_ == INT32_MAX) return;
    // Three gems go for each one made, so merged = 2 takes 6. Above INT32_MAX / 3 the product
    // would overflow; INT32_MAX is taken instead, which empties the stack.
    Dec(merged > INT32_MAX / 3 ? INT32_MAX : 3 * merged);
    if (auto* next =
            static_cast<CVXGemObject*>(registry->GetOrCreateObject(id_ + 1, OBJECT_TYPE_GEM))) {
        // A next stack that stood at 0 is announced to the bag as new by this call; one that
        // already held gems is updated.
        next->Add(merged);
    }
    PlayerHooks::instance().ShowPrompt(getLocalStringValue("E_STR_COMPOUND_SUCCEED"));
}

namespace VX_TOOLS {

int getGemLevel(int id) {
    // Gem 205 has level 205 % 100 = 5 and, in getGemType, type 205 / 100 - 1 = 1.
    return id > 0 ? id % 100 : 0;
}

int getGemType(int id) {
    return id > 0 ? id / 100 - 1 : -1;
}

}  // namespace VX_TOOLS
