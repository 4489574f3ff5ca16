/*
 * Ties the spider's and the women's names to setup functions and message handlers in AIDispatch,
 * then calls four static functions of the mission classes whose results are dropped.
 */
#include "main/bosses/SpiderAndHenchwomenRegistrations.h"

#include "main/bosses/DVW2BossAttackMission.h"
#include "main/bosses/DVWControlAttackMission.h"
#include "main/bosses/MommySpiderAttackMission.h"
#include "main/critters/AIDispatch.h"

namespace game {

void registerSpiderAndHenchwomenMissions() {
    AIDispatch::registerMissionFactory("mommy_spider", setupMommySpider);
    AIDispatch::registerMessageMissionFactory("mommy_spider_message", mommySpiderMessageHandler);
    // Called only so that the script states exist once registration is over; nothing here keeps
    // what they return.
    MommySpiderAttackMission::bossState();
    MommySpiderAttackMission::doneTutorial();
    MommySpiderAttackMission::inProgress();
    AIDispatch::registerMissionFactory("dvw2_boss", setupDVWControl);
    AIDispatch::registerMessageMissionFactory("dravel_boss_state", dvwControlMessageHandler);
    AIDispatch::registerMessageMissionFactory("dravelwoman1_message", dvw1BossMessageHandler);
    AIDispatch::registerMessageMissionFactory("dravelwoman2_message", dvw2BossMessageHandler);
    DVWControlAttackMission::spotlight();
}

}  // namespace game
