/*
 * Leads a critter along its navigation path by pushing one straight walk per path point and
 * resuming when that walk is done. The path is built on the first update and kept in the critter,
 * while the mission holds the goal and the walking settings. Each further leg refreshes the path
 * position, pushes the walk to the current point and moves the index on; the orienting variant
 * replaces only the last leg.
 */
#include "main/critters/missions/NavigateToPointMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"

namespace game {

bent::DispatchResult NavigateToPointMission::update() {
    Critter* c = getCritter();
    // Checked again before every leg, since the critter may lose its navigation during a walk.
    if (c == nullptr || !c->isNavigationAvailable() || targetCell == nullptr)
        return bent::DISPATCH_POP;
    if (!pathBuilt) {
        if (!c->buildNavPath(targetCell, target, extraCells ? 8u : 0u)) return bent::DISPATCH_POP;
        pathBuilt = true;
    }
    nav::Path* path = c->navPath;
    c->updateNavPathPosn();
    // The walk is pushed even when current is already past last, so the mission pops only after
    // adding the final leg. With current 0 and last 2, and no change by updateNavPathPosn, the
    // walks go to points 0, 1, 2 and 3.
    walkToNextPoint();
    if (path->current > path->last) return bent::DISPATCH_POP;
    ++path->current;
    return bent::DISPATCH_RUN;
}

void NavigateToPointMission::walkToNextPoint() {
    const nav::Path* path = getCritter()->navPath;
    dispatch->push(new WalkToPointMission(path->getPoint(path->current), speed, animSpeed, turnRate,
                                          radiusSquared * radiusSquared, true, extraCollision));
}

void NavigateToPointAndOrientMission::walkToNextPoint() {
    const nav::Path* path = getCritter()->navPath;
    // Index last + 1 is the final leg, the one walk that gets the heading; earlier points use the
    // plain walk.
    if (path->current <= path->last) {
        NavigateToPointMission::walkToNextPoint();
        return;
    }
    dispatch->push(new WalkToPointAndOrientMission(path->getPoint(path->current), speed, animSpeed,
                                                   turnRate, radiusSquared * radiusSquared, true,
                                                   extraCollision, finalHeading, true));
}

namespace {

nav::Cell* targetCellFor(AIDispatch* d, const bent::Vec3f& target, nav::Cell* cell,
                         bool extraCells) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr) return nullptr;
    if (cell != nullptr) return cell;
    return nav::Mesh::findNearestCell(target, c->getNavAttributes() | (extraCells ? 8u : 0u));
}

}  // namespace

nav::Cell* navigateToPointMission(AIDispatch* d, const bent::Vec3f& target, nav::Cell* cell,
                                  float speed, float animSpeed, float radius, bool extraCollision,
                                  float turnRate, bool extraCells) {
    nav::Cell* to = targetCellFor(d, target, cell, extraCells);
    // A null dispatch or one without a critter also ends up here, so d needs no check of its own
    // before the push.
    if (to == nullptr) return nullptr;
    d->push(new NavigateToPointMission(target, to, speed, turnRate, animSpeed, radius * radius,
                                       extraCollision, extraCells));
    return to;
}

nav::Cell* navigateToPointAndOrientMission(AIDispatch* d, const bent::Vec3f& target,
                                           nav::Cell* cell, float speed, float animSpeed,
                                           float radius, float heading, bool extraCollision,
                                           float turnRate, bool extraCells) {
    nav::Cell* to = targetCellFor(d, target, cell, extraCells);
    if (to == nullptr) return nullptr;
    d->push(new NavigateToPointAndOrientMission(target, to, speed, turnRate, animSpeed,
                                                radius * radius, extraCollision, extraCells,
                                                heading));
    return to;
}

}  // namespace game
