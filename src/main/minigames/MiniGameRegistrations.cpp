/*
 * Binds the script names of the bobble-head and leech missions to their functions, with mission
 * starters and message handlers going through separate registration calls.
 */
#include "main/minigames/MiniGameRegistrations.h"

#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/AIDispatch.h"
#include "main/minigames/Aunt_LeechGame_Mission.h"
#include "main/minigames/BobbleHeadMission.h"
#include "main/minigames/Leech_Aunt_Mission.h"
#include "main/minigames/RedLeech_Mission.h"
#include "main/minigames/TrackSwitchMission.h"

namespace game {

void registerMiniGameMissions() {
    AIDispatch::registerMissionFactory("bobblehead", bobblehead_Mission);
    AIDispatch::registerMissionFactory("track_switch", track_switch_Mission);
    AIDispatch::registerMissionFactory("leech_aunt", leech_aunt_Mission);
    // The names differ here: scripts say redleech_aunt, the function is redleech_Mission.
    AIDispatch::registerMissionFactory("redleech_aunt", redleech_Mission);
    AIDispatch::registerMissionFactory("aunt_leechgame", aunt_leechgame_Mission);
    AIDispatch::registerMessageMissionFactory("leech_message", leechCallBack);
    AIDispatch::registerMessageMissionFactory("tyleech_message", tyleechCallBack);
    // Both states are written on each call, so registering again would also reset them.
    mud::GameStateVar::set("ignoreController", 0.0f);
    mud::GameStateVar::set("completed_round", 0.0f);
}

}  // namespace game
