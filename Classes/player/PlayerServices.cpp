/*
 * Installs two callbacks that look up the self object at each call, so they can be installed
 * before it exists.
 */
#include "Classes/player/PlayerServices.h"

#include "Classes/net/MessageHooks.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"

void installPlayerServices() {
    MessageHooks& hooks = MessageHooks::instance();
    hooks.selfObjectExists = [] { return CVXObjectManager::GetInst()->GetSelfObject() != nullptr; };
    hooks.requestUserCash = [] {
        if (CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject())
            self->RequestUserCash();
    };
}
