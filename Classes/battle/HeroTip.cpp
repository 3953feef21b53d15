/*
 * Builds the card for one legion from a JSON layout and keeps its text and bars current. createTip
 * loads the widget tree, initTip finds the named widgets and hangs a hidden light on the portrait,
 * updateTipFixed fills in what stays the same while the card is open, and centreLight places the
 * light last. That order matters, because the filling code uses the required widget pointers
 * without testing them. Afterwards updateHealth and updatePower can be called repeatedly; health
 * is measured against the maxHealth_ stored at creation.
 */
#include "Classes/battle/HeroTip.h"

#include <algorithm>

#include "Classes/battle/SkillEffect.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/MonsterInfo.h"
#include "Classes/data/StringUtil.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/XNode.h"
#include "engine/log/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"

namespace {

constexpr int kWhite = 0xffffff;

// Name colours are packed with red in the low byte.
kv::Color3B unpackColor(int packed) {
    // Green sits in bits 8 to 15 and blue in 16 to 23, so 0x0080ff becomes red 255, green 128,
    // blue 0.
    return kv::Color3B(uint8_t(packed & 0xff), uint8_t((packed >> 8) & 0xff),
                       uint8_t((packed >> 16) & 0xff));
}

// The clamp comes first, so the result stays within 0 to 100: 250 of 1000 gives 25, and 450 of 400
// gives 100.
float share(int value, int max) {
    // max is at least 1 for health (the tip keeps it so) and 400 for power.
    return float(std::clamp(value, 0, max)) / float(max) * 100.0f;
}

void setBar(kv::ui::LoadingBar* bar, float percent, bool animate) {
    if (animate)
        bar->runToPercent(percent, HeroTip::kBarSeconds);
    else
        bar->setPercent(percent);
}

template <class T>
T* widget(kv::ui::Widget* root, const char* name, bool required) {
    // The cast gives null for a widget of another type as well as for a missing one, so both are
    // reported the same way.
    T* w = dynamic_cast<T*>(root->findChildByName(name));
    if (!w && required) kv::log("HeroTip: %s has no widget %s", HeroTip::kLayout, name);
    return w;
}

}  // namespace

HeroTip* HeroTip::create() {
    auto* tip = new HeroTip();
    tip->autorelease();
    return tip;
}

HeroTip* HeroTip::createTip(bool isHome, int roleId, int soldierType, int soldierLevel, int skill,
                            int maxHealth, int level, int soldierPos) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kLayout);
    HeroTip* tip = node ? node->genWidgetMeta<HeroTip>() : nullptr;
    if (!tip) {
        kv::log("HeroTip: %s cannot be read", kLayout);
        return nullptr;
    }
    // The tree holds the only reference: an unfinished tip goes with its autorelease.
    if (!tip->initTip()) return nullptr;
    tip->isHome_ = isHome;
    tip->roleId_ = roleId;
    // A report without a total must not divide by zero.
    tip->maxHealth_ = std::max(1, maxHealth);
    tip->soldierPos_ = soldierPos;
    tip->updateTipFixed(roleId, soldierType, soldierLevel, skill, level);
    tip->centreLight();
    return tip;
}

bool HeroTip::initTip() {
    healthText_ = widget<kv::ui::Label>(this, "shibing_pt_tx", true);
    powerText_ = widget<kv::ui::Label>(this, "shiqi_pt_tx", true);
    healthBar_ = widget<kv::ui::LoadingBar>(this, "shibing_exp_bar", true);
    powerBar_ = widget<kv::ui::LoadingBar>(this, "shiqi_exp_bar", true);
    roleIcon_ = widget<kv::ui::ImageView>(this, "role_ico", true);
    rolePhoto_ = widget<kv::ui::ImageView>(this, "role_photo_ico", false);
    soldierIcon_ = widget<kv::ui::ImageView>(this, "soldiers_type_ico", false);
    roleName_ = widget<kv::ui::Label>(this, "role_name_tx", true);
    skillName_ = widget<kv::ui::Label>(this, "skill_name_tx", true);
    levelText_ = widget<kv::ui::Label>(this, "lv_tx", true);
    // The photo and the soldier icon are left out of this test; later code checks those two before
    // use.
    if (!healthText_ || !powerText_ || !healthBar_ || !powerBar_ || !roleIcon_ || !roleName_ ||
        !skillName_ || !levelText_)
        return false;

    // Kept hidden for whoever lights the portrait; it stays when it has played.
    kv::ui::Widget* photo = rolePhoto_ ? rolePhoto_ : roleIcon_;
    // The light gets its parent here but no position until centreLight reads that parent's size.
    yellowLight_ = CUIEffect::create();
    yellowLight_->setName("yellow_light");
    yellowLight_->SetAutoDestroy(false);
    yellowLight_->setScale(0.8f);
    yellowLight_->setVisible(false);
    photo->addChild(yellowLight_, 100);
    return true;
}

void HeroTip::centreLight() {
    // The photo has its picture now: its middle is where the light goes.
    const kv::Size size = yellowLight_->getParent()->getContentSize();
    yellowLight_->setPosition(size.width / 2, size.height / 2);
}

bool HeroTip::match(bool isHome, int roleId, int soldierPos) const {
    return isHome == isHome_ && roleId == roleId_ && soldierPos == soldierPos_;
}

void HeroTip::updateHealth(int health, bool animate) {
    // Null on a tip from create() that has not been through initTip; once initTip succeeds, the
    // label and its bar are both set.
    if (!healthText_) return;
    // The text shows the raw number while the bar is clamped: -20 of 100 reads "-20/100" over an
    // empty bar.
    healthText_->setText(CStringUtil::numToStr(health) + "/" + CStringUtil::numToStr(maxHealth_));
    setBar(healthBar_, share(health, maxHealth_), animate);
}

void HeroTip::updatePower(int power, bool animate) {
    if (!powerText_) return;
    powerText_->setText(CStringUtil::numToStr(power) + "/" + CStringUtil::numToStr(kMaxPower));
    setBar(powerBar_, share(power, kMaxPower), animate);
}

void HeroTip::updateTipFixed(int roleId, int soldierType, int soldierLevel, int skill, int level) {
    (void)soldierLevel;  // the report gives it; the card shows the hero's own level
    // A hero card is looked up first and monster data second; with neither, the portrait, name,
    // skill and level keep what the layout gave them.
    if (CVXRoleCardObject* card = PlayerCore::getRoleCardObjectByID(roleId)) {
        const SskillCfg* row = CGameDataMgr::GetInst()->GetSkillData(soldierType, skill);
        setInfo(card->GetRoleIcon(2), card->GetRoleIcoBgImg(), card->GetRoleName(),
                card->GetRoleNameColor(), row ? row->name : std::string(), level);
    } else if (const SmonsterCfg* monster = CGameDataMgr::GetInst()->GetMonsterData(roleId)) {
        // A monster's own level is shown when it is 1 or more, otherwise the level passed in.
        setInfo(getMonsterRes(roleId, 0), std::string(), monster->name, kWhite,
                getMonsterSkillName(roleId), monster->level >= 1 ? monster->level : level);
    }
    if (soldierIcon_) {
        soldierIcon_->loadTexture(PlayerCore::getSoldierTypeIcon(soldierType));
        soldierIcon_->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    }
}

void HeroTip::setInfo(const std::string& icon, const std::string& background,
                      const std::string& name, int color, const std::string& skillName, int level) {
    roleIcon_->loadTexture(icon);
    if (rolePhoto_) {
        rolePhoto_->loadTexture(background);
        rolePhoto_->setAnchorPoint(kv::Vec2(0, 0));
    }
    roleName_->setText(name);
    roleName_->setColor(unpackColor(color));
    skillName_->setText(skillName);
    levelText_->setText(CStringUtil::numToStr(level));
}

kv::Vec2 HeroTip::placeBeside(const kv::Vec2& squarePosition, const kv::Vec2& squareAnchor,
                              const kv::Size& squareSize, const kv::Size& tipSize) {
    const float u = squarePosition.x + squareAnchor.x * squareSize.width;
    float v = u - tipSize.width;
    // With u at 100 and a tip 120 wide, v starts at -20 and stops at 10 after three steps. At 160
    // wide it starts at -60, five steps reach only -10, and the tip goes to u, 100.
    for (int i = 0; i < 5 && v < 5; ++i) v += 10;
    return kv::Vec2(v < 5 ? u : v, squarePosition.y + tipSize.height / 2);
}
