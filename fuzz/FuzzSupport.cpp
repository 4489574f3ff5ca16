#include "FuzzSupport.h"

#include "elem/bent/core/Die.h"

namespace {

struct Died {};

// Unwinds back to runCatchingDie, running the destructors on the way.
void throwBack(const char*) { throw Died{}; }

}  // namespace

bool runCatchingDie(void (*f)(void*), void* context) {
    bent::setDieHandler(throwBack);
    bool ok = true;
    try {
        f(context);
    } catch (const Died&) {
        ok = false;
    }
    bent::setDieHandler(nullptr);
    return ok;
}
