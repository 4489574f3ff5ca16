#pragma once

namespace game {

// The hook boss's and the hook hallway's names for species: "qrm_boss"
// with "qrm_boss_message", "qrm_hallway" with "hook_message"; also makes
// the game states "qrm_saved boss_state" and "qrmCameraState" at 0.
void registerHookBossMissions();

}  // namespace game
