#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace game {

class Critter;

// Keeps a carried critter on a bone of its carrier every tick: placed at
// the bone, turned with it, as opaque as the carrier.
//
// Settled here: while either body lacks the bone the task keeps its last
// placement (reported once); it stops for good once either critter is gone.
class StickToCritterTask : public bent::Task {
public:
    StickToCritterTask(bent::Scheduler* on, int bucket, Critter* stuckCritter, Critter* carrier,
                       const char* boneName);
    ~StickToCritterTask() override;

    void updateTask() override;

    CritterLink stuck;
    CritterLink target;
    const char* bone;
    bool reported = false;
};

}  // namespace game
