#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/Popsicle.h"

namespace mud {
class Thing;
struct SimCollisionResult;
}  // namespace mud

namespace game {

// The collide-and-slide move every critter makes: fill the record, call
// probe(), read the results. The move runs in sub-steps of at most 1/60 s:
// carried by a moving floor, moved vertically with a segment test, pushed
// out of what it overlaps, moved horizontally with one slide or deflection
// off the first wall, probed for ground, pushed out again and, on request,
// snapped onto the ground.
//
// Settled here:
// - `floor` is a plain pointer for the length of one probe() only. A caller
//   that keeps the floor between moves keeps it as a weak link (floors such
//   as breakable platforms can die) and hands it in again.
// - A time step above kMaxTimeStep is cut to it, and one that is not finite
//   runs no sub-step: a stalled frame cannot make millions of sub-steps.
// - A floor velocity that is not finite carries nothing; a floor-local
//   contact point that is not finite leaves the anchor as it was.
// - The push-out step is the mover's species' run distance in 1/60 s when
//   that is above 0, else 1/12 unit.
// - When no sub-step runs, the contact point and ground normal are left
//   as they were and the ground type is the empty one.
struct TryMoveInfo {
    static constexpr float kSubStep = 1.0f / 60.0f;
    static constexpr float kMinStep = 1.0f / 600.0f;
    static constexpr float kMaxTimeStep = 0.25f;
    static constexpr unsigned kDefaultMask = 0x10;
    static constexpr unsigned kNavigatingBit = 0x800;
    static constexpr unsigned kExtraCollisionBit = 0x2000;
    static constexpr unsigned kNoPushOutBit = 0x200;
    // What the world's probes, beams and shadows stop at: everything a
    // critter stands on or bumps into.
    static constexpr unsigned kSolidMask = kDefaultMask | kExtraCollisionBit;

    // Per probe() call, reused by every sub-step.
    struct StepParams {
        float dt = 0.0f;
        bent::Vec3f velocity;
        bent::Vec3f position;
        bent::Vec3f floorAnchor;
        mud::Thing* floorIn = nullptr;
        mud::Thing* floorOut = nullptr;
        bent::Vec3f newVelocity;
        bent::Vec3f newPos;
        bent::Vec3f groundNormal;
        bent::Vec3f contactPoint;
        twig::GroundType groundType;
    };

    TryMoveInfo();

    void probe();
    void probeStep(StepParams* step) const;
    // The part of delta the mover can travel from pos, with one slide or
    // deflection.
    void attemptMove(const bent::Vec3f& pos, const bent::Vec3f& delta, bent::Vec3f& moved) const;
    // A horizontal push out of what the mover at pos overlaps.
    void resolvePenetrations(const bent::Vec3f& pos, bent::Vec3f& push) const;

    const mud::Thing* mover = nullptr;
    // From the position down to the feet.
    float zRadius = 0.0f;
    float timeStep = 0.0f;
    bent::Vec3f startPos;
    // Units per second, gravity already applied.
    bent::Vec3f velocity;
    int32_t extraCollision = 0;
    int32_t snapToGround = 0;
    int32_t navigating = 0;
    Popsicle popsicle;
    uint32_t collisionMask = kDefaultMask;
    mud::Thing* floor = nullptr;
    bent::Vec3f floorAnchor;
    bent::Vec3f newPos;
    bent::Vec3f newVelocity;
    bent::Vec3f contactPoint;
    bent::Vec3f groundNormal;
    twig::GroundType groundType;

private:
    bool boxHits(const bent::Vec3f& pos, unsigned mask, mud::SimCollisionResult* hit) const;
    bool segmentHits(const bent::Vec3f& from, const bent::Vec3f& to, unsigned mask,
                     mud::SimCollisionResult* hit) const;
    float pushStep() const;
    // True when a move from pos whose end meets what hit gives leaves
    // contact: the averaged normal points along it, and on the way the box
    // meets no face the move heads into.
    // Where two rooms' walls stand back to back closer than one step, the
    // box at the end meets both, and the larger faces' side decides the
    // averaged normal: on the way it meets the near face alone, facing it.
    bool leavesContact(const bent::Vec3f& pos, const bent::Vec3f& delta,
                       const mud::SimCollisionResult& hit) const;
};

// True when the popsicle at pos + delta overlaps nothing under mask, or
// the contact normal points along delta.
bool isPositionClear(const bent::Vec3f& pos, const bent::Vec3f& delta, const Popsicle& popsicle,
                     const mud::Thing* ignore, unsigned mask, mud::SimCollisionResult* result);
// A segment test through the critter's ground probe when thing is a
// critter, else through the thing tree.
bool zTest(const mud::Thing* thing, const bent::Vec3f& from, const bent::Vec3f& to, unsigned mask,
           mud::SimCollisionResult* result);

}  // namespace game
