#pragma once

namespace game {

// The snakes' and toads' names for scripts and species: "snake_follow"
// (args name the AI path that bounds the territory), "snake_message" and
// "toad_patrol"; also makes the "ignoreController" game state.
void registerSnakeAndToadMissions();

}  // namespace game
