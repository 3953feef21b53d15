/*
 * Builds and runs the flying number and word over a legion. GenerateAction decides whether there
 * is something to show, and build puts the parts into one container that carries the movement,
 * while each part fades by its own action. The last step of the container's sequence calls empty,
 * which clears the part pointers and removes the children.
 */
#include "Classes/battle/DamgeFlyUtil.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/label/LabelAtlas.h"
#include "engine/sprite/Sprite.h"

namespace {

constexpr const char* kDamageDigits = "number/damageNum.png";
constexpr const char* kHealDigits = "number/healNum.png";
constexpr const char* kCritDigits = "number/critNum.png";
constexpr const char* kCritBackground = "number/crit_BG.png";

// Waits, then fades out: every part does this on its own.
void fadeLater(kv::Node* part, float delay) {
    // With a delay of 0.2 the fade starts at 0.6 and ends at 1.1, just when the container's flight
    // (0.2 + 0.9) is over; change these times together.
    part->runAction(kv::Sequence::create(kv::DelayTime::create(delay + CDamgeFlyUtil::kHold),
                                         kv::FadeOut::create(CDamgeFlyUtil::kFade)));
}

}  // namespace

const char* CDamgeFlyUtil::labelImage(int kind) {
    switch (kind) {
        case kDodge:
            return "number/shanbi.png";
        case kCritical:
            return "number/baoji.png";
        case kBlock:
            return "number/gedang.png";
        case kReflect:
            return "number/fanshang.png";
        case kImmune:
            return "number/immune.png";
        default:
            return nullptr;
    }
}

// The sign is dropped, so -250 becomes ":250"; damage and healing differ only by the digit image.
std::string CDamgeFlyUtil::numberText(int value) {
    // |INT_MIN| does not fit an int: go through long long.
    return ":" + std::to_string(std::llabs(static_cast<long long>(value)));
}

CDamgeFlyUtil* CDamgeFlyUtil::GenerateAction(int kind, int value, const kv::Vec2& point,
                                             float delay) {
    const char* label = labelImage(kind);
    // A known kind passes even with value 0, so a dodge shows its word alone.
    if (!label && value == 0) return nullptr;
    auto* node = new CDamgeFlyUtil();
    node->autorelease();
    node->build(kind, value, point, delay);
    return node;
}

void CDamgeFlyUtil::build(int kind, int value, const kv::Vec2& point, float delay) {
    container_ = kv::Sprite::create();
    container_->setPosition(point);
    // Scale 0 hides the parts during the delay; the zero-length scale to 1.2 makes them appear.
    container_->setScale(0);
    addChild(container_);

    if (value != 0) {
        const bool crit = kind == kCritical;
        // Critical is tested before the sign, so a positive critical value uses the critical
        // digits too.
        const char* digits = crit ? kCritDigits : value < 0 ? kDamageDigits : kHealDigits;
        number_ = kv::LabelAtlas::create(numberText(value), digits, crit ? kCritWidth : kDigitWidth,
                                         crit ? kCritHeight : kDigitHeight, '0');
        number_->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
        container_->addChild(number_);
        fadeLater(number_, delay);
        if (crit) {
            background_ = kv::Sprite::create(kCritBackground);
            background_->setPosition(kv::Vec2(80, 20));
            // As a child of the number at order -1, the background moves with the digits and is
            // drawn behind them.
            number_->addChild(background_, -1);
            fadeLater(background_, delay);
        }
    }
    if (const char* image = labelImage(kind)) {
        label_ = kv::Sprite::create(image);
        label_->setPosition(kv::Vec2(0, number_ ? 60.0f : 30.0f));
        container_->addChild(label_);
        fadeLater(label_, delay);
    }

    // The move target is absolute: from (100, 200) the container ends at (80, 270).
    container_->runAction(kv::Sequence::create(
        kv::DelayTime::create(delay), kv::ScaleTo::create(0, 1.2f), kv::ScaleTo::create(0.1, 1.0f),
        kv::DelayTime::create(0.3), kv::MoveTo::create(0.5, point + kv::Vec2(-20, 70)),
        kv::CallFunc::create([this] { empty(); })));
}

void CDamgeFlyUtil::empty() {
    // Removing the container stops the action that is calling us: keep both alive until done.
    kv::RefPtr<CDamgeFlyUtil> self(this);
    kv::RefPtr<kv::Sprite> container(container_);
    // The pointers are cleared before the removal, so the getters give null instead of parts that
    // may be gone.
    container_ = nullptr;
    number_ = nullptr;
    background_ = nullptr;
    label_ = nullptr;
    removeAllChildren();
}
