#pragma once

#include <cstdint>
#include <limits>

#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"
#include "main/enemies/HeadingPush.h"

namespace bent {
class DebugOption;
}
namespace mud {
class AIPath;
class CritterOwner;
class Thing;
}  // namespace mud

namespace game {

class CritterGeneratorNode;
class HenchmenControl;

// The base of the flocking enemies: a boid's motion on the ground plane
// (speed, heading, velocity, forward), its territory circle and its tuning,
// with two families of steering. Accelerations (avoidThing, stayInTerritory,
// avoidWalls, headForPoint, cruise) are summed and handed to
// calculateMovement(Vec2f); heading pushes (steerFromThing, steerFromWalls,
// steerFromTerritoryEdge) are compiled and handed to
// calculateMovement(HeadingPush). Nothing here moves the critter: the
// derived mission moves it by the velocity and heading.
//
// Settled here:
// - A territory detect distance of 0 or less gives no pull inside the
//   circle and the maximum acceleration outside it.
// - A maximum speed of 0 or less changes no speed (cruise, and the speed
//   step of the heading-push movement).
// - A move or a frame of length 0 keeps heading and forward and stops the
//   boid; an avoid distance of 0 or less pushes nothing.
// - steerFromWalls follows at most kMaxCrossings cells, as avoidWalls does.
// - Navigation kinds of 32 and more are walkable under no mask.
// - The territory radius of a generator's boids is its attribute 11,
//   "critterRange".
class AIBoidControl : public AIMission {
public:
    static constexpr float kMaxFloat = std::numeric_limits<float>::max();
    static constexpr int kMaxCrossings = 100;

    AIBoidControl(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);
    ~AIBoidControl() override = default;

    virtual float getTargetSpeed() const = 0;
    virtual float getMaxSpeed() const = 0;
    // Radians a frame: the species' turn speed at the frame rate.
    virtual float getMaxTurn() const;

    bool setTerritoryFromPath(mud::AIPath* path);
    bool setTerritoryFromGenerator(CritterGeneratorNode* generator);

    // Accelerations.
    bent::Vec2f avoidThing(const mud::Thing* thing) const;
    bent::Vec2f gravitateToThing(const mud::Thing* thing) const;
    bent::Vec2f stayInTerritory() const;
    bent::Vec2f avoidWalls();
    bent::Vec2f headForPoint(const bent::Vec2f& point) const;
    bent::Vec2f cruise() const;
    void calculateMovement(bent::Vec2f acceleration);
    void constrainMovementToTerritory();

    // Heading pushes.
    HeadingPush steerFromThing(const mud::Thing* thing) const;
    HeadingPush steerFromWalls();
    HeadingPush steerFromTerritoryEdge() const;
    void calculateMovement(const HeadingPush& push);

    void setHeading(float h);
    void setVelocity(float s);

    // maxUrgency over the frame rate: the scale of every steering push.
    float maxAcceleration() const;
    // The running frame's length and rate (rate 1 / dt; 0 and the engine's
    // tick rate when no frame runs).
    float frameLength() const;
    float frameRate() const;

    static bent::DebugOption& drawCritterTerritory();

    HenchmenControl* henchmenControl;
    bent::Vec3f territoryCentre;
    float territoryRadius = -1.0f;
    float avoidDistance = 2.0f;
    float lookAheadTime = 1.0f;
    float territoryDetectDistance = 2.0f;
    float maxUrgency = 60.0f;
    float speed = 0.0f;
    float heading = 0.0f;
    bent::Vec2f velocity;
    bent::Vec2f forward{0.0f, 1.0f};
    HeadingPush wallPushMemory{kMaxFloat, 0.0f};
    bent::Vec2f smoothedWallAvoidance;

protected:
    // The critter's, or that of the dispatch being constructed with.
    Critter* boidCritter() const;

private:
    // The walk over the navigation cells along the look-ahead segment: true
    // at a wall, with the distance to where the segment leaves the last
    // walkable cell and that cell's edge (not normalised).
    bool findWallAhead(float* dist, bent::Vec2f* edge) const;

    AIDispatch* m_constructedWith;
};

// Used by nothing yet; kept with the steering they belong to.
bent::Vec2f getReflection(bent::Vec2f v, bent::Vec2f n);
bent::Vec2f getInwardNormal(bent::Vec2f n, bent::Vec2f v);

}  // namespace game
