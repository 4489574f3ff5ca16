#pragma once

namespace game {

// The teleporting boss's and the minion mini-bosses' names for scripts and
// species: "gorb_man_boss" with "gorb_man_boss_message", and the minion
// kinds' setup factories and message handlers ("gorb_man_minion",
// "gorb_man_pirate_minion", "dvw1minion", "dvw2minion"); also makes the
// "boss_battle_state" game state at 0.
void registerTeleportBossMissions();

}  // namespace game
