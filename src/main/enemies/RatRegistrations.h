#pragma once

namespace mud {
struct Message;
}

namespace game {

class AIDispatch;
class AIPlayerTrackingBoid;
class Critter;

// The rats' names for scripts and species: "rat_patrol",
// "scaredy_rat_patrol", "rat_hidden_patrol", "scaredy_rat_hidden_patrol"
// (args name the rat's path, which gives its territory), "pimmet_rat_patrol"
// (args name its patrol path) and the message handler "rat_message".
void registerRatMissions();

void setupRat(AIDispatch* dispatch, const char* args);
void setupScaredyRat(AIDispatch* dispatch, const char* args);
void setupRatHiddenSpawn(AIDispatch* dispatch, const char* args);
void setupScaredyRatHiddenSpawn(AIDispatch* dispatch, const char* args);

// Puts the critter one unit behind the camera's eye, facing between its
// territory's centre and away from the camera, when that spot lies in the
// territory and a straight walkable move leads there from the centre.
bool setInvisibleSpawnPosn(Critter* critter, AIPlayerTrackingBoid* boid);
// Puts the critter at its territory's centre facing away from the active
// child (nothing without a child, or with the child at the centre).
void setSpawnOrientAwayFromPlayer(Critter* critter, AIPlayerTrackingBoid* boid);

// A squash (damage type 6) defeats the rat after its "defeat_squash" clip,
// whatever its hit points; a rat already defeated ignores it. Anything
// else is the henchmen's.
void ratMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
