#pragma once

namespace game {

// The finale's and the wedding fight's names for scripts and species:
// "finale_r1_run", "finale_r1_pose", "finale_r1_scarper", "finale_r1_flash",
// "finale_r2_prop", "finale_r2_grusk", "finale_r2_prop_update", the message
// handlers "finale_henchman_message" and "finale_propguy_message", then
// "grusk_boss" and "grusk_wedding_boss_message"; also makes the finale's
// game states and binds "gruskBattleState".
void registerStageBattleMissions();

}  // namespace game
