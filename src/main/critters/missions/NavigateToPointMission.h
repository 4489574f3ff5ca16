#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;
namespace nav {
struct Cell;
}

// Walks to a point along the critter's navigation path, one straight walk
// per reachable path point. Settled here: the mission ends (result 1) when
// the critter cannot navigate (no path, no current cell) or the path
// cannot be built; each path point counts as reached within the square of
// the stored squared radius (the radius given to the factory, squared
// twice).
class NavigateToPointMission : public AIMission {
public:
    NavigateToPointMission(const bent::Vec3f& goal, nav::Cell* cell, float moveSpeed, float maxTurn,
                           float playSpeed, float arriveRadiusSquared, bool moreCollision,
                           bool unsafeCells)
        : target(goal),
          targetCell(cell),
          speed(moveSpeed),
          turnRate(maxTurn),
          animSpeed(playSpeed),
          radiusSquared(arriveRadiusSquared),
          extraCollision(moreCollision),
          extraCells(unsafeCells) {}
    bent::DispatchResult update() override;
    virtual void walkToNextPoint();

    bool pathBuilt = false;
    bent::Vec3f target;
    nav::Cell* targetCell;
    float speed;
    float turnRate;
    float animSpeed;
    float radiusSquared;
    bool extraCollision;
    bool extraCells;
};

// The same, arriving facing a heading: the last leg is a walk that turns
// to it.
class NavigateToPointAndOrientMission : public NavigateToPointMission {
public:
    NavigateToPointAndOrientMission(const bent::Vec3f& goal, nav::Cell* cell, float moveSpeed,
                                    float maxTurn, float playSpeed, float arriveRadiusSquared,
                                    bool moreCollision, bool unsafeCells, float heading)
        : NavigateToPointMission(goal, cell, moveSpeed, maxTurn, playSpeed, arriveRadiusSquared,
                                 moreCollision, unsafeCells),
          finalHeading(heading) {}
    void walkToNextPoint() override;

    float finalHeading;
};

// Both return the target cell used: the given one, else the mesh cell
// nearest the target for the critter's navigation attributes (with 8 when
// extra cells are allowed); null when there is none, and then nothing is
// pushed.
nav::Cell* navigateToPointMission(AIDispatch* d, const bent::Vec3f& target, nav::Cell* cell,
                                  float speed, float animSpeed, float radius, bool extraCollision,
                                  float turnRate, bool extraCells);
nav::Cell* navigateToPointAndOrientMission(AIDispatch* d, const bent::Vec3f& target,
                                           nav::Cell* cell, float speed, float animSpeed,
                                           float radius, float heading, bool extraCollision,
                                           float turnRate, bool extraCells);

}  // namespace game
