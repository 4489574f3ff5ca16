#pragma once

namespace game {

// The minigame missions' names for scripts: "bobblehead" and
// "track_switch" of the bobble-head game; "leech_aunt", "redleech_aunt",
// "aunt_leechgame" and the message handlers "leech_message" and
// "tyleech_message" of the leech game. Also makes the game states
// "ignoreController" and "completed_round" (0).
void registerMiniGameMissions();

}  // namespace game
