/*
 * Holds the count and table row of one material stack and serves the row's fields to callers. The
 * row is looked up once at init; the readers use that pointer and fall back to a neutral value
 * while it is null. Add and Dec both end in SetCount, which clamps the count and, for materials
 * shown in the bag, passes the change on to the bag pool.
 */
#include "Classes/player/VXMaterialObject.h"

#include <cstdint>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemColors.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXNotify.h"

namespace {

constexpr const char kIconFolder[] = "uires/ui_3rd/icon/";

}  // namespace

void CVXMaterialObject::InitWithIdCount(int id, int count) {
    if (id <= 0) return;
    id_ = id;
    count_ = CVXNotify::ClampCount(count);
    row_ = CGameDataMgr::GetInst()->GetMaterialData(id);
    if (row_ && row_->showInBag == 1 && count_ > 0) {
        CVXNotify::Call(CVXNotify::POOL_BAG, "createMaterialItemAPI", id_);
    }
}

void CVXMaterialObject::Add(int n) {
    SetCount(vxhelpers::AddClamped(count_, n));
}

void CVXMaterialObject::Dec(int n) {
    // INT32_MIN has no positive counterpart in an int, so INT32_MAX replaces it before the
    // negation could overflow.
    SetCount(vxhelpers::AddClamped(count_, n == INT32_MIN ? INT32_MAX : -n));
}

void CVXMaterialObject::SetCount(int n) {
    const int old = count_;
    // Stored before the row is checked, so hidden materials are counted too, and before the
    // notification, so scripts that read the count meanwhile get the new one.
    count_ = CVXNotify::ClampCount(n);
    if (row_ && row_->showInBag == 1) {
        CVXNotify::NotifyCount(kMaterialItemFunctions, id_, old, count_);
    }
}

std::string CVXMaterialObject::GetMaterialName() const {
    return row_ ? row_->name : std::string();
}

int CVXMaterialObject::GetMaterialNameColor() const {
    return row_ ? itemcolors::MaterialNameColor(row_->qualityColor) : itemcolors::kWhite;
}

std::string CVXMaterialObject::GetCategory() const {
    return row_ ? row_->field2 : std::string();
}

std::string CVXMaterialObject::GetDesc() const {
    return row_ ? row_->description : std::string();
}

std::string CVXMaterialObject::GetResource() const {
    return row_ ? kIconFolder + row_->picture : std::string();
}

int CVXMaterialObject::GetSellPrice() const {
    return row_ ? row_->sellPrice : 0;
}

bool CVXMaterialObject::showInBag() const {
    return row_ && row_->showInBag != 0;
}

bool CVXMaterialObject::showUse() const {
    return row_ && row_->usable != 0;
}

bool CVXMaterialObject::showSell() const {
    return row_ && row_->sellable != 0;
}

float CVXMaterialObject::GetUseEffect() const {
    return row_ ? row_->useEffect : 0.0f;
}

int CVXMaterialObject::GetMergeNum() const {
    return row_ ? row_->mergeCount : 0;
}

bool CVXMaterialObject::IsCombine() const {
    return row_ && (row_->kind == "pill" || row_->kind == "merge");
}
