#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace game {

// Gives a bone of the stuck critter's body the pose of the same bone of
// the target's body, then recomputes the stuck body's model matrices, so
// the carried child bends with the carrier's spine. Bucket 9.
//
// Settled here: a root bone's model matrix is its local matrix; the
// hierarchy is walked parents first, whatever the order of the bone
// array; a bone missing on either body is reported once and the task does
// nothing that tick.
class JointConstraintTask : public bent::Task {
public:
    static constexpr int kBucket = 9;

    JointConstraintTask(Critter* stuck, Critter* target, const char* bone);
    ~JointConstraintTask() override;
    void updateTask() override;

    CritterLink stuck;
    CritterLink target;
    const char* bone;
    bool reported = false;
};

}  // namespace game
