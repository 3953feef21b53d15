/*
 * Shows a screen change driven by one number from 0 to 100. build() lays out two clouds and up to
 * two pictures, and setPercentage derives their visibility, scale and horizontal place from that
 * number. CloudProgressFromTo is the action that feeds it over time. The node holds its own
 * references to clouds and pictures besides the child links, and the destructor gives them back.
 */
#include "Classes/anim/CloudProgress.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace {

constexpr int kCloudZ = 200;
constexpr float kCloudScale = 8.0f;
constexpr float kPictureGrowth = 0.33f;

// Sets the field only together with a retain, so a null field in the destructor means there is
// nothing to release.
void retainInto(kv::RenderTexture*& field, kv::RenderTexture* picture) {
    if (!picture) return;
    picture->retain();
    field = picture;
}

}  // namespace

CloudProgress* CloudProgress::create(kv::RenderTexture* outgoing, kv::RenderTexture* incoming) {
    auto* node = new CloudProgress();
    node->autorelease();
    node->build(outgoing, incoming);
    return node;
}

CloudProgress::~CloudProgress() {
    if (outgoing_) outgoing_->release();
    if (incoming_) incoming_->release();
    if (cloudA_) cloudA_->release();
    if (cloudB_) cloudB_->release();
}

void CloudProgress::build(kv::RenderTexture* outgoing, kv::RenderTexture* incoming) {
    const kv::Size win = kv::Director::instance().getWinSize();
    setContentSize(win);
    setAnchorPoint(kv::Vec2(0.5f, 0.5f));

    cloudA_ = kv::Sprite::create(kCloudImage);
    cloudB_ = kv::Sprite::create(kCloudImage);
    cloudA_->retain();
    cloudB_->retain();
    cloudB_->setFlipY(true);
    cloudA_->setScale(kCloudScale);
    cloudB_->setScale(kCloudScale);
    // Only the heights last: setPercentage(0) at the end of build() sets both x positions anew.
    cloudA_->setPosition(-0.2f * win.width, -0.2f * win.height);
    cloudB_->setPosition(1.2f * win.width, 1.2f * win.height);
    addChild(cloudA_, kCloudZ);
    addChild(cloudB_, kCloudZ);

    // The same picture may be both sides (a screen that did not change).
    if (incoming == outgoing) incoming = nullptr;
    // The retain must come before the removal from an old parent below, since that parent may hold
    // the last other reference.
    retainInto(outgoing_, outgoing);
    retainInto(incoming_, incoming);
    const kv::Vec2 centre(win.width / 2, win.height / 2);
    for (kv::RenderTexture* picture : {outgoing_, incoming_}) {
        if (!picture) continue;
        if (picture->getParent()) picture->removeFromParentAndCleanup(false);
        picture->setPosition(centre);
        addChild(picture);
    }
    if (incoming_) {
        incoming_->setScale(1 + kPictureGrowth);
        incoming_->setVisible(false);
    }
    if (outgoing_) outgoing_->setVisible(true);
    setPercentage(0);
}

void CloudProgress::setPercentage(float percentage) {
    const float p = std::clamp(percentage, 0.0f, 100.0f);
    if (p == percentage_) return;
    percentage_ = p;

    const bool firstHalf = p < 50;
    if (outgoing_) outgoing_->setVisible(firstHalf);
    if (incoming_) incoming_->setVisible(!firstHalf);
    if (firstHalf) {
        // Grows from 1 at 0 % through 1.165 at 25 % towards 1.33 at half time.
        if (outgoing_) outgoing_->setScale(1 + kPictureGrowth * p / 50);
    } else if (incoming_) {
        // Starts at 1.33, where the outgoing picture left off, passes 1.165 at 75 % and ends at 1.
        incoming_->setScale(1 + kPictureGrowth * (1 - (p - 50) / 50));
    }

    const float width = kv::Director::instance().getWinSize().width;
    // k runs from -1 at 0 % to 1 at 100 %. Cloud A thereby moves from -2.9 to 2.3 window widths
    // and cloud B from 3.4 to -1.4.
    const float k = (p - 50) / 50;
    cloudA_->setPositionX((2.6f * k - 0.3f) * width);
    cloudB_->setPositionX((1 - 2.4f * k) * width);
}

CloudProgressFromTo* CloudProgressFromTo::create(double duration, float from, float to) {
    return kv::makeAutoreleased<CloudProgressFromTo>(duration, from, to);
}

void CloudProgressFromTo::startWithTarget(kv::Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* cloud = dynamic_cast<CloudProgress*>(target)) cloud->setPercentage(0);
}

void CloudProgressFromTo::update(float t) {
    if (auto* cloud = dynamic_cast<CloudProgress*>(target_)) {
        // From 50 to 100, t = 0.5 gives 75; values outside the range are clamped by setPercentage.
        cloud->setPercentage(from_ + (to_ - from_) * t);
    }
}

CloudProgressFromTo* CloudProgressFromTo::clone() const {
    return create(duration_, from_, to_);
}
