#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace mud {
struct SimCollisionResult;
}

namespace game {

class Critter;
class PlayerDispatch;
struct TryMoveInfo;

// The common base of the children's control modes: a mission frame on a
// child's dispatch (with the mission's state word, which the mode uses as
// it likes) and the moves every mode shares.
//
// Settled here:
// - A species without a collision volume moves with a default one (a box
//   of its collision radius around the position), never a null volume.
// - Modes run only on player dispatches: `dispatch` is the mission's
//   dispatch, typed as the player dispatch the mode was made for.
class ControlMode : public TandrelAIBase {
public:
    static constexpr bent::Vec3f kNoGround{0.0f, 0.0f, -1.0f};

    explicit ControlMode(PlayerDispatch* owner);

    float frameLength() const;

    // current moved toward target by min(distance x dt x rate, distance);
    // nothing when that product is not positive.
    static bent::Vec3f softMove(const bent::Vec3f& current, const bent::Vec3f& target, float dt,
                                float rate);
    // Fills the probe with the critter, this tick's step and the dispatch's
    // floor, applies gravity to the velocity and runs it.
    void tryMoveP(TryMoveInfo& probe, const bent::Vec3f& velocity, const bent::Vec3f& position,
                  float gravity, bool keepOnGround) const;
    // Whether that move met a floor.
    static bool foundFloor(const TryMoveInfo& probe);
    // Ground within the body half height + 0.1 below the critter.
    bool castRayToGround(mud::SimCollisionResult* result) const;
    // Records the field the critter stands in and touches every touchable
    // thing within 0.1 of its bounds (as many as the scratch list holds).
    void handleFields();
    // Touches the first item around the critter's feet.
    void handleItems();

    PlayerDispatch* dispatch;
};

}  // namespace game
