#include "main/critters/missions/ExceptionMission.h"

#include <cstring>

#include "elem/bent/data/FString.h"
#include "main/critters/AIDispatch.h"

namespace game {

ExceptionMission::ExceptionMission(const char* condition) : name(), hasName(condition != nullptr) {
    if (condition != nullptr) bent::strlcpy(name, condition, sizeof name);
}

bent::DispatchResult ExceptionMission::update() {
    // Raising deletes this frame first: keep the name on the stack.
    char own[kNameSize];
    std::memcpy(own, name, sizeof own);
    const bool named = hasName;
    bent::DispatchThread* t = thread;
    if (t != nullptr) t->raiseException(named ? own : nullptr);
    // Nothing of this frame is touched from here on; the dispatcher knows
    // whether it still exists.
    return bent::DISPATCH_POP;
}

bool exceptionMission(AIDispatch* d, const char* condition) {
    if (d == nullptr) return false;
    bent::Dispatcher::ScopedSpawn spawn(d);
    ExceptionMission* m = new ExceptionMission(condition);
    d->push(m);
    if (d->isUpdating()) return false;
    bent::DispatchThread* t = m->thread;
    if (t == nullptr) return false;
    return t->raiseException(condition);
}

}  // namespace game
