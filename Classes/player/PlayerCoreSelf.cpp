#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"

namespace {

int attribute(int attr) {
    CVXSelfObject* self = PlayerCore::getSelfObject();
    return self ? self->GetAttrData(attr) : 0;
}

}  // namespace

CVXSelfObject* PlayerCore::getSelfObject() {
    return CVXObjectManager::GetInst()->GetSelfObject();
}

std::string PlayerCore::getPlayerName() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerName() : std::string();
}

int PlayerCore::getPlayerLevel() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerLevel() : 0;
}

int PlayerCore::getPlayerVIP() {
    CVXSelfObject* self = getSelfObject();
    return self ? self->GetPlayerVIP() : 0;
}

int PlayerCore::getGoldValue() {
    return attribute(E_SELF_ATTR_GOLD);
}

int PlayerCore::getCashValue() {
    return attribute(E_SELF_ATTR_CASH);
}

int PlayerCore::getFoodValue() {
    return attribute(E_SELF_ATTR_FOOD);
}

int PlayerCore::getHonorValue() {
    return attribute(E_SELF_ATTR_HONOR);
}

int PlayerCore::getSoulValue() {
    return attribute(E_SELF_ATTR_SOUL);
}
