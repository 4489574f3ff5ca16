#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace bent {
struct ControllerState;
}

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
// - probeActivateStilts takes the jump press only for the eldest child,
//   the one who wears stilts; another child's press stays for her jump.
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
    // With an action target, turns the critter on the spot toward the
    // centre of its bounds.
    void turnToFaceTarget();
    // The critter's orientation turned toward the stick's heading (plus the
    // camera heading) by the wrapped difference x 6 x dt; unchanged with
    // the stick centred.
    bent::Quat4f calcNewOrient(const bent::ControllerState& controller, float dt) const;
    // The eldest child holding "boots" puts her stilts on at a fresh jump
    // press (taken here): the stilt extension starts and true is returned.
    bool probeActivateStilts();
    // The marker "m_anchor" in the world; false without it.
    bool getAnchorXForm(bent::Mat4f* out) const;
    // The named marker combined with the anchor transform; false when
    // either is missing.
    bool getAttachmentXform(const char* name, bent::Mat4f* out) const;
    void debugDrawAnchor() const;
    // While the debug option "draw stilt attach points" is on, crosses at
    // the ankles and the anchor.
    void debugDrawStiltAttachPoints() const;

    PlayerDispatch* dispatch;
};

}  // namespace game
