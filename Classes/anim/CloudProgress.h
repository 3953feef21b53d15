#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

// A window-sized screen switch: two clouds sweep across in opposite directions while the
// outgoing picture grows and, once the clouds cover the screen at 50 %, the incoming picture
// shrinks into place. Anchored at its centre.
class CloudProgress : public kv::Node {
public:
    static constexpr const char* kCloudImage = "uires/ui_2nd/com/effect/cloud.png";

    // Either picture may be null (that side shows nothing). A picture that still belongs to
    // another node is taken from it.
    static CloudProgress* create(kv::RenderTexture* outgoing, kv::RenderTexture* incoming);
    ~CloudProgress() override;

    // Clamped to 0..100; the same value again does nothing.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    kv::RenderTexture* getOutgoing() const { return outgoing_; }
    kv::RenderTexture* getIncoming() const { return incoming_; }
    kv::Sprite* getCloudA() const { return cloudA_; }
    kv::Sprite* getCloudB() const { return cloudB_; }

private:
    CloudProgress() = default;
    void build(kv::RenderTexture* outgoing, kv::RenderTexture* incoming);

    float percentage_ = -1;                  // so that the first setting always applies
    kv::RenderTexture* outgoing_ = nullptr;  // retained (and a child)
    kv::RenderTexture* incoming_ = nullptr;
    kv::Sprite* cloudA_ = nullptr;
    kv::Sprite* cloudB_ = nullptr;
};

// Runs a CloudProgress from one percentage to another. The clouds always start from 0, whatever
// `from` says (the first update moves them to it).
class CloudProgressFromTo : public kv::ActionInterval {
public:
    static CloudProgressFromTo* create(double duration, float from, float to);
    CloudProgressFromTo(double duration, float from, float to)
        : ActionInterval(duration), from_(from), to_(to) {}
    void startWithTarget(kv::Node* target) override;
    void update(float t) override;
    CloudProgressFromTo* clone() const override;

private:
    float from_, to_;
};
