/*
 * Gives names to clip registry ids so that state code, such as the sidle states, can ask for clips
 * by name. The numbers are keys with gaps between them, not positions, so an entry must keep its
 * explicit value.
 */
#pragma once

// The registry ids of the older children's own clips.
namespace game {
namespace anims {
enum : int {
    SKID_HOLDING = 65,
    ATTACK_1 = 101,
    STRAFE_LEFT = 112,
    STRAFE_RIGHT = 113,
    STRAFE_IDLE = 116,
    STILT_IDLE = 139,
    STILT_IDLE_RESET_LEFT = 140,
    STILT_IDLE_RESET_RIGHT = 141,
    STILT_STEP_LEFT = 142,
    STILT_STEP_RIGHT = 143,
    STILT_STEP_BACK_LEFT = 144,
    STILT_STEP_BACK_RIGHT = 145,
    STILT_ACTIVATE = 146,
    STILT_DEACTIVATE = 147,
    STILT_OUCH = 148,
    SIDLE_OUCH = 192,
    SIDLE_IDLE = 193,
    SIDLE_LEFT = 195,
    SIDLE_CORNER_LEFT = 196,
    SIDLE_LEDGE_LEFT = 197,
    SIDLE_RIGHT = 198,
    SIDLE_CORNER_RIGHT = 199,
    SIDLE_LEDGE_RIGHT = 200,
};
}  // namespace anims
}  // namespace game
