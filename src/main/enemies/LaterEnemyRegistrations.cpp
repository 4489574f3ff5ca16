/*
 * Ties the names of behaviours to the functions that set them up, so that AIDispatch can start
 * them by name. The strings are the lookup keys: changing one here cuts off whatever asks for it
 * by the old name.
 */
#include "main/enemies/LaterEnemyRegistrations.h"

#include "main/critters/AIDispatch.h"
#include "main/enemies/ButlerAttackMission.h"
#include "main/enemies/ButlerBottle.h"
#include "main/enemies/FlashlightStagehandControl.h"
#include "main/enemies/SeamstressAttackMission.h"
#include "main/enemies/SpiderAIControl.h"
#include "main/enemies/SwordAIControl.h"

namespace game {

void registerLaterEnemyMissions() {
    AIDispatch::registerMissionFactory("sword_patrol", setupSwordManPatrol);
    AIDispatch::registerMissionFactory("sword_idle", setupSwordManIdle);
    // Message handlers go in through a registration call of their own, apart from the mission
    // setups.
    AIDispatch::registerMessageMissionFactory("swordmen_message", swordmenMessageHandler);
    AIDispatch::registerMissionFactory("butler_patrol", setupButlerPatrol);
    // ButlerBottle keeps its registration in its own class, so its key isn't listed here.
    ButlerBottle::registerFactory();
    AIDispatch::registerMissionFactory("seamstress_patrol", setupSeamstress);
    AIDispatch::registerMissionFactory("spider_type1", spidertype1Mission);
    AIDispatch::registerMissionFactory("spider_type2", spidertype2Mission);
    AIDispatch::registerMissionFactory("stagehand_patrol", setupStageHand);
    AIDispatch::registerMissionFactory("flashlight_patrol", setupFlashLightStageHand);
    AIDispatch::registerMessageMissionFactory("stagehand_message", stagehandMessageHandler);
}

}  // namespace game
