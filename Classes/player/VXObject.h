#pragma once

#include "engine/base/Ref.h"

// Kinds of player-owned objects; the value is also the registry's map index.
enum E_OBJECT_TYPE {
    OBJECT_TYPE_ERROR = -1,
    OBJECT_TYPE_SELF = 0,
    OBJECT_TYPE_ROLE,
    OBJECT_TYPE_ROLE_CARD,
    OBJECT_TYPE_EQUIP,
    OBJECT_TYPE_MATERIAL,
    OBJECT_TYPE_GEM,
    OBJECT_TYPE_LEAGUE,
    OBJECT_TYPE_COUNT = 8,  // 7 is reserved: a valid kind with nothing in it
};

// The common base of everything the player owns (status, heroes, cards, items). The registry
// owns the objects: it holds the creator's reference and releases it on deletion.
class CVXObject : public kv::Ref {
public:
    virtual int GetType() = 0;
    // 0 for the self object and for an object that has no data attached yet.
    virtual int GetID() = 0;
    // The bound class scripts receive the object as (the binding falls back to CVXObject when
    // that class has no binding).
    virtual const char* scriptTypeName() const { return "CVXObject"; }

    ~CVXObject() override = default;

    static bool IsValidType(int kind) { return kind >= 0 && kind < OBJECT_TYPE_COUNT; }

protected:
    CVXObject() = default;
};
