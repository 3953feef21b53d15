/*
 * Plays the effect animations of a battle and of the interface: skill effects, UI effects with an
 * optional end callback, and skeletal effects. The first two share one course: a name is stored,
 * an optional delay runs as an action, then start hands the path to ChangeAnimation. Removal goes
 * through removeFromParent, either when the animation ends or, for ElfSpine, after a fixed
 * lifetime. Skeletal effects get their playing node from a runtime that can be swapped for the
 * whole program.
 */
#include "Classes/battle/SkillEffect.h"

#include <cstdio>

#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"

// ---- CSkillEffect

CSkillEffect* CSkillEffect::create() {
    auto* e = new CSkillEffect();
    e->autorelease();
    e->setScale(1.2f);
    return e;
}

void CSkillEffect::show(const std::string& name, bool descr, float delay) {
    name_ = name;
    descr_ = descr;
    if (delay <= 0) {
        start();
        return;
    }
    // The delay is an action on the effect itself, so the bare this in the callback is used only
    // while the effect runs actions.
    runAction(kv::Sequence::create(kv::DelayTime::create(delay),
                                   kv::CallFunc::create([this] { start(); })));
}

void CSkillEffect::start() {
    char path[kMaxPath + 1];
    // The prefix takes 24 of the 255 characters the buffer holds, so a name is cut after 231.
    std::snprintf(path, sizeof path, "animation/effect/skills/%s", name_.c_str());
    ChangeAnimation(path, descr_);
}

void CSkillEffect::onAnimationFinishedCb() {
    // The parent may hold the last reference; this one keeps the object alive until the method
    // returns.
    kv::RefPtr<CSkillEffect> keep(this);
    removeFromParent();
}

// ---- CUIEffect

CUIEffect* CUIEffect::create() {
    auto* e = new CUIEffect();
    e->autorelease();
    e->setCascadeColorEnabled(true);
    e->setCascadeOpacityEnabled(true);
    return e;
}

CUIEffect::~CUIEffect() {
    if (target_) target_->release();
}

void CUIEffect::Show(const std::string& name, float delay) {
    if (name.empty()) return;
    name_ = name;
    if (delay <= 0) {
        start();
        return;
    }
    runAction(kv::Sequence::create(kv::DelayTime::create(delay),
                                   kv::CallFunc::create([this] { start(); })));
}

void CUIEffect::start() {
    ChangeAnimation("animation/effect/ui/" + name_, false);
}

void CUIEffect::hookCallback(kv::Ref* target, Callback member) {
    // Retain comes before release, so hooking the same target again cannot destroy it in between.
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
    member_ = target ? member : nullptr;
}

void CUIEffect::onAnimationFinishedCb() {
    // The callback or the removal may drop the last reference to this effect.
    kv::RefPtr<CUIEffect> keep(this);
    setTag(0);
    if (target_ && member_) {
        // A second hold on the target, because the callback may hook another one and so release
        // this one while its method still runs.
        kv::RefPtr<kv::Ref> target(target_);
        (target.get()->*member_)();
    }
    if (autoDestroy_) removeFromParent();
}

void CUIEffect::onExit() {
    CAnimationSpr::onExit();
    // Leaving the scene drops the callback and its reference, so an effect that is added again
    // needs a new hook.
    hookCallback(nullptr, nullptr);
}

// ---- ElfSpine

namespace {

// Plays one frame set once and stays on its last frame.
class OnceSprite : public CAnimationSpr {
public:
    static OnceSprite* create() { return kv::makeAutoreleased<OnceSprite>(); }
};

FrameElfSpineRuntime gFrameRuntime;
IElfSpineRuntime* gSpineRuntime = nullptr;

}  // namespace

kv::Node* FrameElfSpineRuntime::createOnce(const std::string& folder, const std::string& skeleton,
                                           const std::string& atlas, float scale,
                                           const std::string& animation) {
    (void)skeleton;
    (void)atlas;
    (void)animation;
    OnceSprite* s = OnceSprite::create();
    s->ChangeAnimation(folder + "/skill", false);
    // Without an animation the loading failed; null tells ElfSpine to go without a child.
    if (!s->getAnimate()) return nullptr;
    s->setScale(scale);
    return s;
}

void SetElfSpineRuntime(IElfSpineRuntime* runtime) {
    gSpineRuntime = runtime;
}

IElfSpineRuntime* GetElfSpineRuntime() {
    return gSpineRuntime ? gSpineRuntime : &gFrameRuntime;
}

ElfSpine* ElfSpine::create(const std::string& name, float delay) {
    auto* s = new ElfSpine();
    s->autorelease();
    s->name_ = name;
    auto* end = kv::CallFunc::create([s] {
        kv::RefPtr<ElfSpine> keep(s);
        s->removeFromParent();
    });
    // The lifetime counts from the loading: a delay of 0.5 s removes the sprite after 2.5 s. It is
    // removed even when nothing could be loaded.
    if (delay > 0) {
        s->runAction(kv::Sequence::create(kv::DelayTime::create(delay),
                                          kv::CallFunc::create([s] { s->load(); }),
                                          kv::DelayTime::create(kLifetime), end));
    } else {
        s->load();
        s->runAction(kv::Sequence::create(kv::DelayTime::create(kLifetime), end));
    }
    return s;
}

void ElfSpine::load() {
    const std::string folder = "animation/effect/spines/skills/" + name_;
    skeleton_ = GetElfSpineRuntime()->createOnce(folder, folder + "/skill.json",
                                                 folder + "/skill.atlas", 1.0f, "animation");
    if (skeleton_) addChild(skeleton_);
}
