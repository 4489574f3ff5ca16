#pragma once

#include <cstdint>

#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace mud {
class AIPath;
}

namespace game {

// The rat level's rat ("rat_kitchen"): runs one of the level's rat paths
// (g_ratctrl hands them out), waits, runs, now and then slows down, and
// takes a fresh path at the end. When the active child comes within the
// species' "awareness" it starts, plays "idle_1", picks the nearer of two
// random holes, runs into it over the navigation mesh and comes out on a
// new path. Arguments: first path (counted from 1), last path, first hole,
// last hole.
//
// Settled here:
// - A child within the bite distance startles the kitchen rat too: it has
//   no bite, and a rat that stopped there would stand for good.
// - A path of two points is run from its first point to its second; one
//   of fewer points counts as none (the mission ends).
// - A warp between points that coincide keeps the rat's orientation.
// - Without an active child the player distance is kMaxFloat.
class Rat_KitchenMission : public AIMission {
public:
    enum {
        BITE = 0,
        BITING = 1,
        WAIT = 2,
        NEW_PATH = 3,
        RUN = 4,
        SLOW = 5,
        STARTLED = 7,
        CHOOSE_HOLE = 8,
        TO_HOLE = 9,
        PATH_DONE = 11
    };
    static constexpr float kMaxFloat = 3.40282347e38f;
    static constexpr int32_t kBiteCooldown = 180;
    // A path point is reached within 0.4 (squared).
    static constexpr float kReachedSquared = 0.16f;

    bent::DispatchResult update() override;
    virtual void handleState();
    virtual int updateAttack();
    void updatewalk();

    void trackPlayer();
    float cruise() const;
    bent::Vec2f meander() const;

    // The mission factories' common set-up: every field as the factories
    // give it, navigation on.
    void setUp(AIDispatch* dispatch);
    // "A B C D": numbers rounded to the nearest whole one (halves upward),
    // kept in the range of an int.
    static int readArgument(const char*& at, bool* found);

    int32_t unused = 0;
    mud::AIPath* path = nullptr;
    int32_t pointIndex = 0;
    bent::Vec3f hole;
    int32_t firstPath = 0;
    int32_t lastPath = 100;
    int32_t firstHole = 0;
    int32_t lastHole = 100;
    bent::Vec2f velocity;
    bent::Vec2f forward;
    float speed = 0.0f;
    float heading = 0.0f;
    int32_t biteCooldown = 0;
    float playerDistance = kMaxFloat;
    float pointDistanceSquared = kMaxFloat;

protected:
    // State 3: a fresh path from the controller, the rat at its start
    // heading for point `aim`; false when there is none.
    bool takeNewPath(int aim);
    // States 4 and 5: along the path, then done.
    bent::DispatchResult runPath();
    // Now and then a slow-down (state 5), and back to running once slower
    // than 0.5.
    void slowDownNowAndThen();
    float walkSpeed() const;
    float runSpeed() const;
    float awareness() const;
};

void rat_KitchenMission(AIDispatch* dispatch, const char* args);

}  // namespace game
