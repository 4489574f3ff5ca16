#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace game {

// Pins a critter (the carried youngest child) to a bone of another (the
// eldest): every tick, in bucket 9 after both have moved and animated, the
// stuck critter takes the bone's place, its turn and the target's opacity.
// Registers the stuck critter as attached to the target while it lives.
//
// Settled here: a bone missing on the target is reported once, and the
// stuck critter keeps its last placement (hidden when it never had one);
// with either critter gone the task stops.
class StickToCritterTask : public bent::Task {
public:
    static constexpr int kBucket = 9;

    StickToCritterTask(Critter* stuck, Critter* target, const char* bone);
    ~StickToCritterTask() override;
    void updateTask() override;

    CritterLink stuck;
    CritterLink target;
    const char* bone;
    bool reported = false;
    bool placed = false;
};

}  // namespace game
