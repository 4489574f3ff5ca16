#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

class AIDispatch;
class SpiderAIControl;

// The wall-walking spider's walk: straight through space from point to
// point of its path at the species' walkSpeed, whatever surface the
// points lie on; at each point a pause (0.2 to 1.5 s), then a turn of one
// second to face the next point with its back away from the surface found
// there (a box of kProbeHalfSize about the point).
//
// Settled here:
// - Where the next point lies on the spider (or straight along the new up
//   axis) there is no way to face: the turn keeps the present
//   orientation.
// - A walkSpeed not above 0 walks at kDefaultSpeed.
// - The last turn frame lands on the target orientation (the turn's
//   fraction is held to 1).
class SpiderType1WalkMission : public AIMission {
public:
    enum Step { START = 0, WALK = 1, ARRIVE = 2, AIM = 3, TURN = 4 };
    static constexpr int kRunAnim = anims::RUN;
    static constexpr int kIdleAnim = anims::IDLE;
    static constexpr float kArriveSquared = 0.3f;
    static constexpr float kProbeHalfSize = 0.25f;
    static constexpr unsigned kProbeMask = TryMoveInfo::kSolidMask;
    static constexpr float kTurnTime = 1.0f;
    static constexpr float kDefaultSpeed = 1.0f;

    SpiderType1WalkMission(AIDispatch* dispatch, SpiderAIControl* control);
    bent::DispatchResult update() override;
    void updateWalk();
    bool checkNewUpVector(bent::Vec3f& up) const;
    // The orientation that faces along dir with its up axis toward up;
    // current where dir is (nearly) zero or along up.
    static bent::Quat4f aimAlong(const bent::Quat4f& current, const bent::Vec3f& dir,
                                 const bent::Vec3f& up);

    bent::Quat4f startOrient;
    bent::Quat4f targetOrient;
    float turnTime = 0.0f;
    bent::WeakPtr<SpiderAIControl> control;
};

void spider1_WalkMission(AIDispatch* dispatch, SpiderAIControl* control);

}  // namespace game
