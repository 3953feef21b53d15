#pragma once

#include <memory>
#include <string>

#include "Classes/anim/AnimationSpr.h"
#include "engine/base/Ref.h"
#include "engine/sprite/Sprite.h"

// A skill, hit, buff, debuff, anger or shield animation from "animation/effect/skills/",
// optionally started after a delay, one frame per battle time unit. It removes itself when a
// non-repeating animation ends; repeating ones stay until their owner removes them.
class CSkillEffect : public CAnimationSpr {
public:
    static constexpr size_t kMaxPath = 255;

    // Scale 1.2.
    static CSkillEffect* create();
    // Starts "animation/effect/skills/<name>" after `delay` seconds (at once for 0).
    void show(const std::string& name, bool descr, float delay);

    const std::string& getEffectName() const { return name_; }
    bool isDescr() const { return descr_; }

    bool needSyncUnitTime() const override { return true; }
    void onAnimationFinishedCb() override;

protected:
    CSkillEffect() = default;

private:
    void start();

    std::string name_;
    bool descr_ = false;
};

// A UI effect from "animation/effect/ui/" that can call back when it ends and (by default)
// removes itself then.
class CUIEffect : public CAnimationSpr {
public:
    using Callback = void (kv::Ref::*)();

    // Colour and opacity cascade to children.
    static CUIEffect* create();
    // With a name: starts "animation/effect/ui/<name>" after `delay` seconds (at once for 0 or
    // less). An empty name changes nothing.
    void Show(const std::string& name, float delay);
    void SetAutoDestroy(bool autoDestroy) { autoDestroy_ = autoDestroy; }
    bool isAutoDestroy() const { return autoDestroy_; }
    // Retains the new target and releases the old one (null: no callback).
    void hookCallback(kv::Ref* target, Callback member);
    template <class T>
    void hookCallback(T* target, void (T::*member)()) {
        hookCallback(static_cast<kv::Ref*>(target), static_cast<Callback>(member));
    }

    const std::string& getEffectName() const { return name_; }

    void onAnimationFinishedCb() override;
    void onExit() override;

protected:
    CUIEffect() = default;
    ~CUIEffect() override;

private:
    void start();

    std::string name_;
    kv::Ref* target_ = nullptr;  // retained
    Callback member_ = nullptr;
    bool autoDestroy_ = true;
};

// Plays a skeletal effect once. The runtime builds the playing node from the skeleton and atlas
// files; a real skeletal runtime can be installed in place of the frame-animation one.
class IElfSpineRuntime {
public:
    virtual ~IElfSpineRuntime() = default;
    // A node playing `animation` of the skeleton once, or null when it cannot be loaded.
    // `folder` is the effect's folder ("animation/effect/spines/skills/<name>").
    virtual kv::Node* createOnce(const std::string& folder, const std::string& skeleton,
                                 const std::string& atlas, float scale,
                                 const std::string& animation) = 0;
};

// The frame-animation stand-in for the skeletal runtime: plays the frame set
// "<folder>/skill" (a packed sheet with its "skill.txt" descriptor, or an image folder) once
// at its descriptor's pace, at the given scale. Not owned by ElfSpine.
class FrameElfSpineRuntime : public IElfSpineRuntime {
public:
    kv::Node* createOnce(const std::string& folder, const std::string& skeleton,
                         const std::string& atlas, float scale,
                         const std::string& animation) override;
};

// Not owned; null puts the frame-animation runtime back.
void SetElfSpineRuntime(IElfSpineRuntime* runtime);
IElfSpineRuntime* GetElfSpineRuntime();

// A skeletal effect from "animation/effect/spines/skills/<name>/": after `delay` seconds its
// "animation" plays once as a child, and the whole sprite goes 2 s later.
class ElfSpine : public kv::Sprite {
public:
    static constexpr float kLifetime = 2.0f;

    static ElfSpine* create(const std::string& name, float delay);
    const std::string& getEffectName() const { return name_; }
    // The playing node once loaded (null before the delay, or when nothing could be loaded).
    kv::Node* getSkeleton() const { return skeleton_; }

protected:
    ElfSpine() = default;

private:
    void load();

    std::string name_;
    kv::Node* skeleton_ = nullptr;  // a child
};
