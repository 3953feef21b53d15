/*
 * Keeps one shared hook table, whose hooks start out empty.
 */
#include "Classes/copyscene/CopySceneHooks.h"

CopySceneHooks& CopySceneHooks::instance() {
    static CopySceneHooks hooks;
    return hooks;
}

void CopySceneHooks::reset() {
    closeNewsPanel = nullptr;
}
