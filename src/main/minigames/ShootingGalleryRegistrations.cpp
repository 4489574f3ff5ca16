/*
 * Ties the gallery's script names to their mission starters and message handlers, and gives the
 * assault crab its way to find the target.
 */
#include "main/minigames/ShootingGalleryRegistrations.h"

#include "main/critters/AIDispatch.h"
#include "main/enemies/AssaultCrabAttackMission.h"
#include "main/minigames/GalleryShooterMission1.h"
#include "main/minigames/GalleryShooterMission3.h"
#include "main/minigames/ShootingGalleryController.h"

namespace game {

void registerShootingGalleryMissions() {
    AIDispatch::registerMissionFactory("stagehand_target", gallerytargetMission);
    AIDispatch::registerMessageMissionFactory("gstarget_message", gstargetCallBack);
    AIDispatch::registerMissionFactory("shooting_gallery_1", galleryshooter1Mission);
    AIDispatch::registerMissionFactory("hook_thrower_sg", setupHookThrowerSG);
    AIDispatch::registerMissionFactory("shooting_gallery_hide", galleryshooterHiderMission);
    AIDispatch::registerMissionFactory("shooting_gallery_jump", galleryshooterSupriseMission);
    AIDispatch::registerMessageMissionFactory("gshooter_message", gshooterCallBack);
    // A function is handed over, not a critter, so the answer is worked out at each call. It
    // follows controllers made or cleaned after registration and gives null while there is none.
    setGalleryTargetQuery(ShootingGalleryController::galleryTarget);
}

}  // namespace game
