#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/base/Types.h"

// One effect of a skill: an animation (with an optional list of squares and delays after a
// "*"), a sound and an offset from its anchor. Times are in battle time units.
class HitElement {
public:
    // Skin names are cut to this many characters, position pairs to kMaxPairLength.
    static constexpr size_t kMaxSkinLength = 1023;
    static constexpr size_t kMaxPairLength = 63;

    HitElement() = default;
    HitElement(std::string name, int descr, std::string sound, float soundDelay, float fixX,
               float fixY);

    // Sound delay x the unit time.
    float GetSoundDelay() const;
    bool isSkinStarred() const { return name_.find('*') != std::string::npos; }
    bool isDescr() const { return descr_ != 0; }
    const std::string& getSkinName() const { return skin_; }
    bool isActionNA() const { return name_ == "NA"; }
    // The skin name: the name up to its first "*", or the whole name.
    void updateSkinName();
    // Puts the cursor on the first "*"; false when the name has none.
    bool startPv();
    // The next "square:delay" pair after the cursor, up to the next ";"; the cursor moves to
    // that ";". False without a cursor, without a further ";", or when the pair does not read.
    bool nextPv(int& pos, int& delay);

    const std::string& getName() const { return name_; }
    const std::string& getSound() const { return sound_; }
    float getRawSoundDelay() const { return soundDelay_; }
    float getFixX() const { return fixX_; }
    float getFixY() const { return fixY_; }

private:
    std::string name_;
    int descr_ = 0;
    std::string sound_;
    float soundDelay_ = 0;
    float fixX_ = 0, fixY_ = 0;
    std::string skin_;
    size_t cursor_ = std::string::npos;
};

// One row of the effect table.
struct EffectElement {
    HitElement self, hit, foot, opFoot;
    std::string text;
    std::string buffActivator;
    kv::Vec2 buffActivatorOffset;
    std::string opBuffActivator;
    kv::Vec2 opBuffActivatorOffset;
    float buffActivatorDelay = 0;
    int whiteScreen = 0;
    float whiteScreenDelay = 0;
    int shakeScreen = 0;
    float shakeScreenDelay = 0;
};

// The effect table "data/fightEffect.dat": the animations, sounds and screen effects of each
// soldier type's skills. Lookups of a missing row give null or zero.
class EffectDatabase {
public:
    static constexpr size_t kFieldCount = 38;
    static constexpr const char* kFileName = "data/fightEffect.dat";

    static EffectDatabase* sharedDb();
    static void purge();
    void Reload();
    // Loads table text (the first line with a key wins); the rows kept.
    int InitData(std::string_view text);

    static int GetKey(int soldierType, int skill);
    const EffectElement* GetElement(int soldierType, int skill) const;

    // Null when the row is missing or the element's name is "NA" (GetHit: only when missing).
    const HitElement* GetEffectSelf(int soldierType, int skill) const;
    const HitElement* GetHit(int soldierType, int skill) const;
    const HitElement* GetFoot(int soldierType, int skill) const;
    const HitElement* GetOpFoot(int soldierType, int skill) const;
    // Null when missing or "NA".
    const char* GetText(int soldierType, int skill) const;
    const char* GetBuffActivator(int soldierType, int skill) const;
    const char* GetOpBuffActivator(int soldierType, int skill) const;
    kv::Vec2 GetBuffActivatorOffset(int soldierType, int skill) const;
    kv::Vec2 GetOpBuffActivatorOffset(int soldierType, int skill) const;
    // As stored (the caller applies the unit time).
    float GetBuffActivatorDelay(int soldierType, int skill) const;
    int GetWhiteScreen(int soldierType, int skill) const;
    float GetWhiteScreenDelay(int soldierType, int skill) const;
    int GetShakeScreen(int soldierType, int skill) const;
    float GetShakeScreenDelay(int soldierType, int skill) const;
    // For scripts: the self element as a JSON object text, null when there is none. The text
    // lives until the next call.
    const char* GetEffectSelfJson(int soldierType, int skill);

    const std::map<int, EffectElement>& GetItems() const { return items_; }

    EffectDatabase() = default;

private:
    std::map<int, EffectElement> items_;
    std::string selfJson_;
};
