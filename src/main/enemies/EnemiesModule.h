#pragma once

namespace game {

// Registers the enemy kit's mission factories and message handlers by the
// names species scripts use: "henchman_message", "message",
// "squashable_message", "face_kids_for_anim" and "henchman_patrol" (the
// control on a named path with the melee attack). Called once from the
// start-up list; the registries are made on first use, so the order of
// the rooms' registrations does not matter.
void initEnemiesModule();

}  // namespace game
