#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterLink.h"

namespace game {

// While it is on a thread, the critter may use the navigation cells of
// attribute 8 (a scripted move goes where a critter would not). Settled
// here: the critter's list of these missions is a count in the critter
// (`navUnsafe`) and the mission holds a weak link, so a mission outliving
// its critter (or deleted while the critter is destroyed) touches nothing.
class NavUnsafeMission : public AIMission {
public:
    explicit NavUnsafeMission(Critter* c);
    ~NavUnsafeMission() override;
    bent::DispatchResult update() override;
    // Takes the mission out of the critter's count (once).
    void clear();

    CritterLink critterLink;
    bool linked = false;
};

}  // namespace game
