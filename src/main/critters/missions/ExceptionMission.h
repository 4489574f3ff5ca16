#pragma once

#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Raises a named condition on the thread it lands on; the frames from the
// top down are offered it and removed until one handles it.
//
// Settled here: raised from inside the dispatch's own pass (a mission's
// update, or a handler that update set off), the condition would delete the
// running mission under its feet. It is then deferred: the mission keeps
// the name and raises it at its own first update, once the caller has
// returned; exceptionMission then answers false, since nothing was offered
// the condition yet. Outside a pass it is raised at once.
class ExceptionMission : public AIMission {
public:
    static constexpr int kNameSize = 64;

    // Null name: a condition without a name (the frames see null).
    explicit ExceptionMission(const char* condition);
    bent::DispatchResult update() override;

    char name[kNameSize];
    bool hasName;
};

// True when a frame handled the condition raised at once.
bool exceptionMission(AIDispatch* d, const char* condition);

}  // namespace game
