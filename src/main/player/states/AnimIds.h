#pragma once

// The registry ids the player states play.
namespace game {
namespace anims {
enum : int {
    IDLE = 2,
    IDLE_1 = 3,
    FIDGET = 12,
    IDLE_RESET = 28,
    IDLE_RESET_1 = 29,
    WALK = 38,
    RUN = 40,
    SKID = 64,
    DEACTIVATE = 70,
    FALL_OUCH = 79,
    OUCH = 92,
    OUCH_2 = 95,
    CAUGHT = 97,
    JUMP_ANT = 173,
    JUMP_BEGIN = 175,
    JUMP_FALL = 177,
    JUMP_FALL_IDLE = 179,
    JUMP_LAND = 181,
    PROP_SHOES_BEGIN = 185,
    PROP_SHOES_IDLE = 186,
    ATTACK_OVERLAY = 201,
    UMBRELLA_BEGIN = 204,
    UMBRELLA_IDLE = 205,
};
}  // namespace anims
}  // namespace game
