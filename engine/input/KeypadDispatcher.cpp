/*
 * Sends a back or menu key to the delegate list, whose result tells whether any live delegate was
 * called.
 */
#include "engine/input/KeypadDispatcher.h"

namespace kv {

KeypadDispatcher& KeypadDispatcher::instance() {
    static KeypadDispatcher* dispatcher = new KeypadDispatcher();
    return *dispatcher;
}

bool KeypadDispatcher::dispatch(bool back) {
    return delegates_.forEach([back](KeypadDelegate* d) {
        if (back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    });
}

}  // namespace kv
