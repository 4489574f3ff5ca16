/*
 * Fills the AIDispatch factory registry with the names of the general behaviour missions, so that
 * a mission string can start one by name. It has to run before such a name is looked up.
 */
#include "main/critters/missions/MissionsModule.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/missions/DamageMessageMission.h"
#include "main/critters/missions/IdleMission.h"
#include "main/critters/missions/RedshirtHackMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/critters/missions/WalkToPointMission.h"

namespace game {

void initMissionsModule() {
    AIDispatch::registerMissionFactory("idle", idleMission);
    AIDispatch::registerMissionFactory("idle_talk", idleTalkMission);
    AIDispatch::registerMissionFactory("play_anim", playNamedAnimMission);
    AIDispatch::registerMissionFactory("turn90", turn90Mission);
    AIDispatch::registerMissionFactory("turnMinus90", turnMinus90Mission);
    AIDispatch::registerMissionFactory("turn180", turn180Mission);
    AIDispatch::registerMissionFactory("turnMinus180", turnMinus180Mission);
    AIDispatch::registerMissionFactory("recalc_navcell", recalcNavCellMission);
    AIDispatch::registerMissionFactory("go_to_locator", goToLocatorMission);
    AIDispatch::registerMissionFactory("follow", followMission);
    AIDispatch::registerMissionFactory("precise_follow", preciseFollowMission);
    // Both names start the same mission; redshirt_follow has no behaviour of its own.
    AIDispatch::registerMissionFactory("redshirt", redshirtHackMission);
    AIDispatch::registerMissionFactory("redshirt_follow", redshirtHackMission);
    // This factory takes its argument as the name of an AIPath and pushes nothing when there is no
    // such path or it has no points.
    AIDispatch::registerMissionFactory("rafter_rat", RafterRatMission);
    AIDispatch::registerMissionFactory("henchman_demo", HenchmanDemoMission);
}

}  // namespace game
