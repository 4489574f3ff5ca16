#pragma once

namespace game {

// The mommy spider's and the henchwomen's names for scripts and species:
// "mommy_spider" with "mommy_spider_message", "dvw2_boss" with
// "dravel_boss_state", and the women's "dravelwoman1_message" and
// "dravelwoman2_message"; also makes "spiderBossState",
// "spiderBossDoneTutorial", "spiderBossInProgress" and "dvw_spotlights".
void registerSpiderAndHenchwomenMissions();

}  // namespace game
