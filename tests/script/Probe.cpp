/*
 * Gives Probe its own new and delete, which can place an object in a fixed static buffer.
 */
#include "tests/script/Probe.h"

#include <new>

namespace kvtest {

namespace {
alignas(std::max_align_t) unsigned char g_slot[256];
}

bool Probe::useSlot = false;

void* Probe::operator new(size_t size) {
    if (useSlot && size <= sizeof g_slot) return g_slot;
    return ::operator new(size);
}

void Probe::operator delete(void* p) {
    // The address decides, not useSlot, which may have changed since.
    if (p != g_slot) ::operator delete(p);
}

}  // namespace kvtest
