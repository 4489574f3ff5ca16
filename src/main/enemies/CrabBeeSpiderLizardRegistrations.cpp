/*
 * Registers the setup functions and message handlers of these enemies under their script names,
 * and connects clinging goo to the child's reaction. The connection is a static hook on the goo
 * class, so it applies to all goo from registration on.
 */
#include "main/enemies/CrabBeeSpiderLizardRegistrations.h"

#include "main/critters/AIDispatch.h"
#include "main/enemies/AssaultCrabAttackMission.h"
#include "main/enemies/BeeAttackMission.h"
#include "main/enemies/DropSpiderAttackMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/LizardPimmetPatrolMission.h"
#include "main/inventions/ProjectileGoo.h"
#include "main/player/PlayerDispatch.h"

namespace game {

void holdChildInGoo(mud::Thing* child, Projectile_Goo* goo, bool guarded) {
    // Goo that clings without the guard, or to anyone but the active child, sends no message.
    if (!guarded || child == nullptr || child != getActiveChild()) return;
    child->onMessage(GooMessage(nullptr, goo));
}

void registerCrabBeeSpiderLizardMissions() {
    AIDispatch::registerMissionFactory("assault_crab", setupAssaultCrab);
    AIDispatch::registerMissionFactory("bee_type3", setupBee);
    AIDispatch::registerMissionFactory("bee_critterbox", setupBeeCritterBox);
    AIDispatch::registerMessageMissionFactory("bee3_message", beeMessageHandler);
    AIDispatch::registerMissionFactory("dropping_spider", setupDropSpider);
    AIDispatch::registerMessageMissionFactory("spider_message", dropSpiderMessageHandler);
    AIDispatch::registerMissionFactory("pimmet_lizard", lizardMission);
    // Called for its side effect: the game state exists before the first bee is made.
    BeeAttackMission::newHiveOpened();
    // The hook holds a single function, so this replaces one set earlier.
    Projectile_Goo::clingHook = holdChildInGoo;
}

}  // namespace game
