#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace mud {
class Body;
}

namespace game {

class Critter;

// Copies one bone of the carrier's skeleton onto the carried critter's
// every tick and brings the carried skeleton's model matrices up to date.
//
// Settled here:
// - A root bone's model matrix is its local matrix (its animated pose
//   stays). Bones are taken in their order, parents first, which the
//   body's load check guarantees.
// - While either body lacks the bone nothing is copied (reported once); the
//   task stops for good once either critter is gone.
class JointConstraintTask : public bent::Task {
public:
    JointConstraintTask(bent::Scheduler* on, int bucket, Critter* stuckCritter, Critter* carrier,
                        const char* boneName);
    ~JointConstraintTask() override;

    void updateTask() override;
    // Model matrix of every bone: local x parent's model, a root's its local.
    static void recalcModelMatrices(mud::Body* body);

    CritterLink stuck;
    CritterLink target;
    const char* bone;
    bool reported = false;
};

}  // namespace game
