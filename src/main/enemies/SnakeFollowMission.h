#pragma once

#include <cstdint>

#include "main/critters/CritterLink.h"
#include "main/enemies/AIPlayerTrackingBoid.h"
#include "main/enemies/LinkedListMember.h"

namespace mud {
struct Message;
}

namespace game {

// The boss whose fight brings the snakes and toads: they steer away from
// him. His fight sets it and clears it; empty outside it.
extern CritterLink gorbmanBossCritter;

// The snake: a player-tracking boid that slithers about its territory in
// a swaying line, keeps clear of the other snakes, the walls, the boss and
// the child, bolts when the child comes within the panic distance and, with
// the child far off, now and then stops to rest for its idle clip. Every
// snake is on the snake list, through which the snakes avoid each other.
//
// Settled here:
// - A bend period of 0 or less (or a non-finite clock) gives no sway.
// - The random rest draws from at least 1 value.
// - A state the snake does not know is taken as roaming.
// - The snake list is LinkedListMember's: a snake joins it once, as it is
//   made, and the factory does not insert it again.
// - One update runs at most kMaxPasses steps before yielding, so a body
//   whose idle clip ends at once cannot loop within one tick.
// - The sway remembers its last bend, so wendAndBend is not const.
class SnakeFollowMission : public AIPlayerTrackingBoid,
                           public LinkedListMember<SnakeFollowMission> {
public:
    enum SnakeState { SNAKE_START = 0, SNAKE_ROAM = 1, SNAKE_STOP = 2, SNAKE_REST = 3 };
    static constexpr int kMaxPasses = 8;
    // "Handled in this update": the state machine goes on.
    static constexpr int kGoOn = -1;

    SnakeFollowMission(AIDispatch* dispatch, mud::AIPath* path);
    ~SnakeFollowMission() override = default;

    bent::DispatchResult update() override;
    float getTargetSpeed() const override;
    float getMaxSpeed() const override;

    int updateWalk();
    int updatePause();
    void handleState();
    HeadingPush wendAndBend();
    HeadingPush avoidOtherSnakes() const;

    float panicSpeed = 5.0f;
    float panicTime = 1.0f;
    float panicDistance = 3.0f;
    float pathFollowPriority = 0.5f;
    float maxBend = 90.0f;
    float bendPeriod = 1.0f;
    float clock = 0.0f;
    float lastPanic;
    float lastBend;

private:
    float walkSpeed() const;
};

// "snake_follow PATH": a snake whose territory the named AI path bounds.
void setupSnake(AIDispatch* dispatch, const char* args);
// "snake_message": snakes ignore every message.
void snakeMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
