/*
 * Walks a critter along a navigation path by starting one walk-to-point mission for each path
 * point. update settles the point index, walkToPoint starts the walk and leaves the state at
 * ADVANCE, and the following update moves the index on by one. The mission pops itself once the
 * index leaves either end of the path or the path is no longer found.
 */
#include "main/player/FollowPathMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/nav/NavigationSystem.h"

namespace {

const NavigationPath* lookUp(int index) {
    if (gNavSystem == nullptr || index < 0 || index >= static_cast<int>(gNavSystem->paths.size()))
        return nullptr;
    return gNavSystem->paths[size_t(index)];
}

}  // namespace

// The direction is reduced to one step either way, with 0 counting as forward, so that no point is
// skipped.
FollowPathMission::FollowPathMission(int pathIndex, int start, int dir, float radius)
    : path(pathIndex), pointIndex(start), direction(dir < 0 ? -1 : 1), arrivalRadius(radius) {}

bent::DispatchResult FollowPathMission::walkToPoint() {
    const NavigationPath* p = lookUp(path);
    if (p == nullptr || pointIndex < 0 || pointIndex >= static_cast<int>(p->points.size()))
        return bent::DISPATCH_POP;
    const game::Critter* critter = getCritter();
    const game::Species* s = critter != nullptr ? critter->species : nullptr;
    game::walkToPointMission(
        dispatch, p->points[size_t(pointIndex)], s != nullptr ? s->walkSpeed : 1.0f,
        s != nullptr ? s->walkAnimSpeed : 1.0f, arrivalRadius, flag != 0, false, -1.0f);
    state = ADVANCE;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult FollowPathMission::update() {
    game::Critter* critter = getCritter();
    if (critter == nullptr) return bent::DISPATCH_YIELD;
    switch (state) {
        case START:
            critter->setAnim(game::anims::WALK, mud::ANIM_LOOP, 0);
            state = WALK;
            return walkToPoint();
        case WALK:
            return walkToPoint();
        default:
            // On a path of 5 points, a start at 3 going forward walks to 3 and 4; index 5 then
            // makes walkToPoint pop.
            pointIndex += direction;
            return walkToPoint();
    }
}

namespace game {

FollowPathMission* followPathMission(AIDispatch* dispatch, int pathIndex, int pointIndex,
                                     int direction, float arrivalRadius) {
    FollowPathMission* m = new FollowPathMission(pathIndex, pointIndex, direction, arrivalRadius);
    dispatch->push(m);
    return m;
}

}  // namespace game
