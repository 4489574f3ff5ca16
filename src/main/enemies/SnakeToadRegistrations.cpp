/*
 * Binds two mission names and one message name to the functions that handle snakes and toads, and
 * has the toad code set up its ignoreController game state.
 */
#include "main/enemies/SnakeToadRegistrations.h"

#include "main/critters/AIDispatch.h"
#include "main/enemies/SnakeFollowMission.h"
#include "main/enemies/ToadSwarmMission.h"

namespace game {

void registerSnakeAndToadMissions() {
    AIDispatch::registerMissionFactory("snake_follow", setupSnake);
    AIDispatch::registerMessageMissionFactory("snake_message", snakeMessageHandler);
    AIDispatch::registerMissionFactory("toad_patrol", setupSwarmingToad);
    ToadSwarmMission::ignoreController();
}

}  // namespace game
