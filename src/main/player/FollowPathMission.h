#pragma once

#include "main/critters/AIMission.h"

// A companion walking along a path of the first path network, point by
// point from a start index in one direction, until it leaves the path.
//
// Settled here: the path is held by its index in the network and looked up
// on every step, so a network emptied by a level unload ends the mission
// instead of leaving it reading freed points.
class FollowPathMission : public game::TandrelAIBase {
public:
    enum Step { START = 0, WALK = 1, ADVANCE = 2 };

    FollowPathMission(int pathIndex, int pointIndex, int direction, float arrivalRadius);
    bent::DispatchResult update() override;

    int path;
    int pointIndex;
    int direction;
    float arrivalRadius;
    int flag = 0;

private:
    bent::DispatchResult walkToPoint();
};

namespace game {
// Pushes the mission on the dispatch's running thread.
FollowPathMission* followPathMission(AIDispatch* dispatch, int pathIndex, int pointIndex,
                                     int direction, float arrivalRadius);
}  // namespace game
