// The show and hide transitions of the panel manager.
#include "Classes/anim/CloudProgress.h"
#include "Classes/ui/IBasePanel.h"
#include "Classes/ui/root_ui_impl.h"
#include "Classes/util/SoundMgr.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
#include "engine/director/Director.h"
#include "engine/nodes/ProgressActions.h"
#include "engine/nodes/ProgressTimer.h"

namespace {

constexpr double kSlideSeconds = 0.3;
constexpr double kRevealSeconds = 0.5;
constexpr double kCloudSeconds = 1.3;

kv::Size winSize() {
    return kv::Director::instance().getWinSize();
}

// Zooms about the panel's centre while its lower-left corner stays where it is.
void centreAnchor(kv::ui::Widget* root) {
    root->setIgnoreAnchorPointForPosition(true);
    root->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    root->setPosition(0, 0);
}

}  // namespace

void CUIManager::touchesOff() {
    // Transitions can overlap, so they are counted: only the first turns touches off and only the
    // last turns them on. Two overlapping ones take the count 0, 1, 2, 1, 0, with dispatch off
    // from the first step to the last. Each touchesOff needs exactly one touchesOn.
    if (transitions_++ == 0) kv::Director::instance().setTouchDispatchEnabled(false);
}

void CUIManager::touchesOn() {
    // The first test keeps a surplus call from taking the count below zero, which would make the
    // next touchesOff miss its 0.
    if (transitions_ > 0 && --transitions_ == 0)
        kv::Director::instance().setTouchDispatchEnabled(true);
}

void CUIManager::addTransitionNode(kv::Node* node, int tag) {
    const kv::Size win = winSize();
    node->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    node->setPosition(win.width / 2, win.height / 2);
    host_->addChild(node, kTransitionZ, tag);
}

void CUIManager::removeTransitionNodes(int tag) {
    // The loop removes every node with the tag, since overlapping transitions can each have added
    // one.
    if (!host_) return;
    while (kv::Node* node = host_->getChildByTag(tag)) node->removeFromParentAndCleanup(true);
}

// Mode 1 slides in, 2 zooms in, 3 and 4 shrink a picture of the stack away, 5 and 6 run the cloud,
// and any other value shows the panel at once. The animated modes finish in endShowTransition,
// called from the last step of their action.
void CUIManager::startShowTransition(IBasePanel* panel, kv::ui::Widget* root, int mode) {
    const kv::Size win = winSize();
    // The callbacks below copy this reference, so the panel outlives the animation even if the
    // manager lets go of it meanwhile.
    kv::RefPtr<IBasePanel> keep(panel);
    // Off screen nothing would ever move: such a panel arrives at once.
    if (!root->isRunning() || (mode >= 3 && mode <= 6 && !(host_ && host_->isRunning()))) mode = 0;
    switch (mode) {
        case 1:
        case 2: {
            // Showing again while the last arrival still runs: this one takes over.
            if (rootShows_.count(panel)) {
                // Stopping the actions also drops the earlier callback, and with it that arrival's
                // touchesOn. The touchesOff already counted therefore passes to the new action;
                // counting another here would leave touches off for good.
                root->stopAllActions();
            } else {
                rootShows_.insert(panel);
                touchesOff();
            }
            // Lets the children fade together with the root.
            root->setCascadeOpacityEnabled(true);
            root->setOpacity(0);
            kv::FiniteTimeAction* motion = nullptr;
            if (mode == 1) {
                // The slide starts a quarter of the window to the left: on a window 1136 wide it
                // runs from x = -284 to 0.
                root->setPosition(-0.25f * win.width, 0);
                motion = kv::MoveTo::create(kSlideSeconds, kv::Vec2(0, 0));
            } else {
                centreAnchor(root);
                root->setScale(0.5f);
                motion = kv::ScaleTo::create(kSlideSeconds, 1.0f);
            }
            root->runAction(
                kv::Sequence::create(kv::Spawn::create(motion, kv::FadeIn::create(kSlideSeconds)),
                                     kv::CallFunc::create([this, keep] {
                                         if (rootShows_.erase(keep.get()))
                                             endShowTransition(keep.get(), nullptr, false);
                                     })));
            return;
        }
        case 3:
        case 4: {
            if (mode == 3) {
                // The new panel is hidden while the stack picture is refreshed, so that it does
                // not appear in the picture that is about to uncover it. Mode 4 skips this
                // refresh.
                root->setVisible(false);
                refreshStackTexture();
                root->setVisible(true);
            }
            kv::RenderTexture* picture = getStackTexture();
            kv::Sprite* sprite =
                kv::Sprite::createWithTexture(picture ? picture->getTexture() : nullptr);
            sprite->setFlipY(true);
            kv::ProgressTimer* timer = kv::ProgressTimer::create(sprite);
            timer->setType(kv::ProgressTimer::Type::Bar);
            // With the midpoint in the centre and both axes changing, the picture shrinks towards
            // the middle of the screen as the percentage falls from 100 to 0.
            timer->setMidpoint(kv::Vec2(0.5f, 0.5f));
            timer->setBarChangeRate(kv::Vec2(1, 1));
            timer->setPercentage(100);
            addTransitionNode(timer, kRevealTag);
            touchesOff();
            timer->runAction(
                kv::Sequence::create(kv::ProgressFromTo::create(kRevealSeconds, 100, 0),
                                     kv::CallFunc::create([this, keep, timer] {
                                         endShowTransition(keep.get(), timer, false);
                                     })));
            return;
        }
        case 5:
        case 6: {
            CSoundMgr::GetInst()->PlayGameSound(E_REPLACE_SCENE_EFFECT);
            // The snapshot is taken before base_ is hidden below, so hiding it cannot alter the
            // picture.
            CloudProgress* cloud = CloudProgress::create(getStackTexture(), snapshotHost());
            addTransitionNode(cloud, kCloudInTag);
            base_->setVisible(false);
            touchesOff();
            cloud->runAction(
                kv::Sequence::create(CloudProgressFromTo::create(kCloudSeconds, 0, 100),
                                     kv::CallFunc::create([this, keep, cloud] {
                                         endShowTransition(keep.get(), cloud, true);
                                     })));
            return;
        }
        default:
            // No touchesOff was counted on this path, so it finishes by itself instead of going
            // through endShowTransition, whose touchesOn would be one too many.
            root->setPosition(0, 0);
            hideCoveredLayers(panel);
            finalizeShow(panel);
            return;
    }
}

void CUIManager::endShowTransition(IBasePanel* panel, kv::Node* overlay, bool cloud) {
    // The caller's reference lives in a callback owned by an action, which may be destroyed along
    // with the overlay, so the panel is held here as well.
    kv::RefPtr<IBasePanel> keep(panel);
    // A panel that left (or began to leave) meanwhile is not finalised.
    if (isShownPanel(panel) && !hiding_.count(panel)) {
        hideCoveredLayers(panel);
        // For a type 3 panel base_ is visible again before finalizeShow runs. The later call
        // covers the other types and a panel that has left.
        if (cloud && panel->getLayerType() == 3) base_->setVisible(true);
        finalizeShow(panel);
    }
    if (cloud) base_->setVisible(true);
    if (overlay) overlay->removeFromParentAndCleanup(true);
    // Runs even for a panel that has left, because its arrival was counted all the same.
    touchesOn();
}

void CUIManager::startHideTransition(IBasePanel* panel, kv::ui::Widget* root, bool release,
                                     int mode) {
    const kv::Size win = winSize();
    if (!root->isRunning() || (mode == 3 && !(host_ && host_->isRunning()))) {
        // Nothing has been counted or entered in hiding_ yet, so the panel can go at once with
        // nothing to undo.
        hidePanelNormal(panel, release, false);
        return;
    }
    // An arrival still running on the root gives way to the departure.
    if (rootShows_.erase(panel)) {
        root->stopAllActions();
        // Stands in for the touchesOn of the callback just stopped. With no other transition
        // running the count goes from 1 to 0 here and back to 1 below.
        touchesOn();
    }
    // The release flag waits here until endHideTransition reads it. Meanwhile the entry stops an
    // arrival that ends late from finalising the panel.
    hiding_[panel] = release;
    touchesOff();
    kv::RefPtr<IBasePanel> keep(panel);
    switch (mode) {
        case 1:
            root->setCascadeOpacityEnabled(true);
            root->runAction(kv::Sequence::create(
                kv::Spawn::create(kv::MoveBy::create(kSlideSeconds, kv::Vec2(0.5f * win.width, 0)),
                                  kv::FadeOut::create(kSlideSeconds)),
                kv::CallFunc::create([this, keep] { endHideTransition(keep.get(), nullptr); })));
            return;
        case 2:
            centreAnchor(root);
            root->setCascadeOpacityEnabled(true);
            // An arrival stopped midway leaves the root partly transparent, so the fade is made to
            // start from full opacity.
            root->setOpacity(255);
            root->runAction(kv::Sequence::create(
                kv::Spawn::create(kv::FadeOut::create(kSlideSeconds),
                                  kv::ScaleBy::create(kSlideSeconds, 0.7f)),
                kv::CallFunc::create([this, keep] { endHideTransition(keep.get(), nullptr); })));
            return;
        default: {
            // The pictures are given in the opposite order to the arrival: from the present screen
            // to the stack's texture.
            CloudProgress* cloud = CloudProgress::create(snapshotHost(), getStackTexture());
            addTransitionNode(cloud, kCloudOutTag);
            base_->setVisible(false);
            cloud->runAction(
                kv::Sequence::create(CloudProgressFromTo::create(kCloudSeconds, 0, 100),
                                     kv::CallFunc::create([this, keep, cloud] {
                                         endHideTransition(keep.get(), cloud);
                                     })));
            return;
        }
    }
}

void CUIManager::endHideTransition(IBasePanel* panel, kv::Node* overlay) {
    kv::RefPtr<IBasePanel> keep(panel);
    auto it = hiding_.find(panel);
    if (it != hiding_.end()) {
        // The flag and the type are read before hidePanelNormal, which may change the map and so
        // invalidate the iterator.
        const bool release = it->second;
        const int type = panel->getLayerType();
        hidePanelNormal(panel, release, false);
        // Without an overlay the departure did not hide base_, so there is nothing to bring back.
        if (overlay && type == 3) base_->setVisible(true);
    }
    if (overlay) overlay->removeFromParentAndCleanup(true);
    touchesOn();
}
