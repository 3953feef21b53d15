/*
 * Holds a card count for one hero and answers display questions from that hero's table row.
 * Initial attaches the row and must run first; until then, or when the id has no row, the getters
 * return fallback values. Count changes go through SetCount, which clamps, stores and then
 * notifies the scripts.
 */
#include "Classes/player/VXRoleCardObject.h"

#include <cstdint>

#include "Classes/data/CfgTools.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/StringUtil.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleObject.h"

namespace {

constexpr const char kIconFolder[] = "uires/ui_3rd/icon/";
constexpr const char kBg[] = "uires/ui_3rd/common/bg/";

std::string Bg(const char* name) {
    return std::string(kBg) + name;
}

}  // namespace

void CVXRoleCardObject::Initial(int id, int count) {
    if (id < 0) return;
    id_ = id;
    count_ = CVXNotify::ClampCount(count);
    // Id and count are set before this lookup, so a card without a row still counts, but its
    // creation is not announced.
    const SroleCfg* row = CGameDataMgr::GetInst()->GetRoleData(id);
    if (!row) return;
    row_ = row;
    if (count_ > 0) CVXNotify::Call(CVXNotify::POOL_BAG, "createCardItemAPI", id_);
}

void CVXRoleCardObject::Add(int n) {
    SetCount(vxhelpers::AddClamped(count_, n));
}

void CVXRoleCardObject::Dec(int n) {
    // Negating INT32_MIN would overflow, so the largest int stands in for it. With 5 cards, Dec(3)
    // leaves 2, and Dec(8) reaches -3, which SetCount raises to 0.
    SetCount(vxhelpers::AddClamped(count_, n == INT32_MIN ? INT32_MAX : -n));
}

void CVXRoleCardObject::SetCount(int n) {
    // The old count is kept for NotifyCount, which gets both values; the new one is stored first,
    // so a script reading the card sees it.
    const int old = count_;
    count_ = CVXNotify::ClampCount(n);
    CVXNotify::NotifyCount(kCardItemFunctions, id_, old, count_);
}

std::string CVXRoleCardObject::GetRoleName() const {
    return row_ ? row_->name : std::string();
}

int CVXRoleCardObject::GetRoleQuality() const {
    return row_ ? row_->quality : E_ROLE_QUALITY_ERROR;
}

int CVXRoleCardObject::getSoldierCfgType() const {
    return row_ ? row_->soldierType : 0;
}

int CVXRoleCardObject::GetRoleNameColor() const {
    return VX_TOOLS::GetColorRGB(GetRoleQuality());
}

int CVXRoleCardObject::GetAttack() const {
    return row_ ? row_->baseAttack : 0;
}

int CVXRoleCardObject::GetDefence() const {
    return row_ ? row_->baseDefence : 0;
}

int CVXRoleCardObject::GetResist() const {
    return row_ ? row_->baseMagicDefence : 0;
}

std::vector<int> CVXRoleCardObject::GetAttrs() const {
    return {GetAttack(), GetDefence(), GetResist(), GetHealth()};
}

int CVXRoleCardObject::GetReceiveMode() const {
    // Shifts the table's value down by one: 1 becomes 0. Without a row the result is -1.
    return row_ ? row_->receiveMode - 1 : -1;
}

int CVXRoleCardObject::GetSoul() const {
    return row_ ? row_->soul : 0;
}

int CVXRoleCardObject::GetExchangeSoul() const {
    return row_ ? row_->exchangeSoul : 0;
}

int CVXRoleCardObject::GetSoulXp() const {
    return row_ ? row_->soulExp : 0;
}

bool CVXRoleCardObject::IsHad() const {
    // Heroes are registered under the same id as their cards, so the card's own id is the key.
    return CVXObjectManager::GetInst()->GetVXObject(id_, OBJECT_TYPE_ROLE) != nullptr;
}

std::string CVXRoleCardObject::GetRoleIcon(int type) const {
    if (!row_ || type < 0 || type > 2) return std::string();
    const std::string path = kIconFolder + row_->picture;
    return type == 2 ? CStringUtil::replace(path, "_big", "_icon") : path;
}

std::string CVXRoleCardObject::GetSoldierWordIcon() const {
    return PlayerCore::getSoldierTypeIcon(getSoldierCfgType());
}

std::string CVXRoleCardObject::GetWeaponRes() const {
    // Soldier types above 3 count as magic: 3 gives the attack icon, 4 the magic one, and a
    // missing row (type 0) the attack icon. GetWeaponName uses the same limit, so change both
    // together.
    return getSoldierCfgType() > 3 ? "uires/ui_3rd/common/image/icon_mattack.png"
                                   : "uires/ui_3rd/common/image/icon_attack.png";
}

std::string CVXRoleCardObject::GetWeaponName() const {
    return getLocalStringValue(getSoldierCfgType() > 3 ? "E_STR_ATTR_MAGIC_NAME"
                                                       : "E_STR_ATTR_ATTACK_NAME");
}

std::string CVXRoleCardObject::GetRoleFrameImg() const {
    // The three image pickers map quality separately: 3 is orange here and for the card
    // background, but purple in GetRoleIcoBgImg. Do not merge the switches.
    switch (GetRoleQuality()) {
        case 0:
        case 2:
            return Bg("frame_blue.png");
        case 3:
            return Bg("frame_orange.png");
        case 4:
            return Bg("frame_red.png");
        default:
            return Bg("frame_green.png");
    }
}

std::string CVXRoleCardObject::GetRoleIcoBgImg() const {
    switch (GetRoleQuality()) {
        case 2:
            return Bg("frame_blue.png");
        case 3:
            return Bg("frame_purple.png");
        case 4:
            return Bg("frame_red.png");
        default:
            return Bg("frame_green.png");
    }
}

std::string CVXRoleCardObject::GetRoleCardBgImg() const {
    switch (GetRoleQuality()) {
        case 1:
            return Bg("card_blue.png");
        case 2:
            return Bg("card_purple.png");
        case 3:
            return Bg("card_orange.png");
        case 4:
            return Bg("card_red.png");
        default:
            return Bg("card_green.png");
    }
}
