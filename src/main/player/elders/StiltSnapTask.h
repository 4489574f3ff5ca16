#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace mud {
struct Bone;
}

namespace game {

// Keeps each stilt's tip on the ground while the stilts are up: when the
// stilt from its upper joint ("*_stilt_5") to its tip ("*_stilt_6") passes
// through solid ground, the upper bone telescopes back by the depth, driven
// by code; with nothing under it the bone goes back to the animation.
// Bucket 9 of the child's scheduler; made and owned by the eldest child's
// control.
//
// Settled here: a pair whose two joints coincide (a degenerate rig, or a
// body scaled to nothing) has no direction to telescope in and is left to
// the animation; a position with any component that is not finite is left
// alone too, so a bone never becomes NaN. The joints may hang under any
// bone (the figures hang them under the legs): their places are taken
// through the parent's frame, and a held bone starts each tick from where
// the animation puts it.
class StiltSnapTask : public bent::Task {
public:
    static constexpr int kBucket = 9;
    static constexpr unsigned kSolid = 0x10;
    static constexpr float kMinLength = 1e-4f;

    explicit StiltSnapTask(Critter* c);
    ~StiltSnapTask() override;

    void updateTask() override;
    void updateBones(mud::Bone* upper, mud::Bone* tip);
    // Hands both upper bones back to the animation.
    void release();

    CritterLink child;
};

}  // namespace game
