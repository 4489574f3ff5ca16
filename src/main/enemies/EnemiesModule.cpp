/*
 * Fills the dispatch registries with the names that scripts use to reach enemy behaviour. Message
 * handlers and mission factories are registered through separate calls, and the remaining groups
 * of enemies add their names through their own functions.
 */
#include "main/enemies/EnemiesModule.h"

#include "main/critters/AIDispatch.h"
#include "main/enemies/BlastAndHookRegistrations.h"
#include "main/enemies/CannonMissions.h"
#include "main/enemies/CrabBeeSpiderLizardRegistrations.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/enemies/LaterEnemyRegistrations.h"
#include "main/enemies/RatRegistrations.h"
#include "main/enemies/SnakeToadRegistrations.h"
#include "main/enemies/ThrowerAttackMission.h"

namespace game {

void initEnemiesModule() {
    // The strings are the link to the scripts: changing one here leaves scripts that still use the
    // old name without their handler or mission.
    AIDispatch::registerMessageMissionFactory("henchman_message", henchmenMessageHandler);
    AIDispatch::registerMessageMissionFactory("message", knockbackHandler);
    AIDispatch::registerMessageMissionFactory("squashable_message", squashableMessageHandler);
    AIDispatch::registerMissionFactory("face_kids_for_anim", FaceChildrenForAnimMission::setup);
    AIDispatch::registerMissionFactory("henchman_patrol", setupHenchmanPatrol);
    AIDispatch::registerMissionFactory("thrower_patrol", setupThrowerPatrol);
    AIDispatch::registerMissionFactory("cannon", aiCannonMission);
    AIDispatch::registerMissionFactory("cannon_attack", cannonAttackMission);
    registerRatMissions();
    registerSnakeAndToadMissions();
    registerLaterEnemyMissions();
    registerCrabBeeSpiderLizardMissions();
    registerBlastAndHookMissions();
}

}  // namespace game
