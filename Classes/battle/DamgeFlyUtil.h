#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace kv {
class LabelAtlas;
class Sprite;
}  // namespace kv

// One flying read-out over a legion: a number in the digit atlases (damage, heal or critical)
// and/or a word image (dodge, critical, block, reflect, immune). It pops up, rises and fades;
// when it has flown the node empties itself (the caller may keep or drop the empty node).
class CDamgeFlyUtil : public kv::Node {
public:
    // Read-out kinds as the report gives them (status field 5); other kinds show no word.
    enum Kind { kDodge = 2, kCritical = 3, kBlock = 4, kReflect = 5, kImmune = 6 };

    // The read-out node with its parts in a container at `point` (node space), or null when
    // there is nothing to show (no word and value 0). The caller adds it to the field.
    static CDamgeFlyUtil* GenerateAction(int kind, int value, const kv::Vec2& point, float delay);

    // The word image of a kind, or null.
    static const char* labelImage(int kind);
    // The text drawn in the digit atlas for a value: ':' (the glyph after '9') and |value|.
    static std::string numberText(int value);

    // The parts while the read-out flies (null once it has flown or when absent).
    kv::Sprite* getContainer() const { return container_; }
    kv::LabelAtlas* getNumber() const { return number_; }
    kv::Sprite* getBackground() const { return background_; }
    kv::Sprite* getLabel() const { return label_; }

    // Digit cells of the two atlases.
    static constexpr int kDigitWidth = 36, kDigitHeight = 48;
    static constexpr int kCritWidth = 49, kCritHeight = 65;
    // How long the read-out waits before it fades, how long it fades, and the whole flight
    // after the delay.
    static constexpr float kHold = 0.4f, kFade = 0.5f, kFlight = 0.9f;

protected:
    CDamgeFlyUtil() = default;

private:
    void build(int kind, int value, const kv::Vec2& point, float delay);
    void empty();

    kv::Sprite* container_ = nullptr;  // children of this node: the tree owns them
    kv::LabelAtlas* number_ = nullptr;
    kv::Sprite* background_ = nullptr;
    kv::Sprite* label_ = nullptr;
};
