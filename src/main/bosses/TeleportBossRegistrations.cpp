/*
 * Binds the boss's setup and message handler to script names; battleState() is called for its side
 * effect alone, its result being dropped.
 */
#include "main/bosses/TeleportBossRegistrations.h"

#include "main/bosses/GorbmanBoss.h"
#include "main/bosses/MinionAttackMissions.h"
#include "main/critters/AIDispatch.h"

namespace game {

void registerTeleportBossMissions() {
    AIDispatch::registerMissionFactory("gorb_man_boss", gorbmanBoss);
    AIDispatch::registerMessageMissionFactory("gorb_man_boss_message", gorbmanBossMessageHandler);
    AIGorbmanBossMission::battleState();
    registerMinionMissions();
}

}  // namespace game
