#pragma once

namespace game {

// The shooting gallery's names for scripts and species: the target
// "stagehand_target" with "gstarget_message", the shooters
// "shooting_gallery_1", "hook_thrower_sg", "shooting_gallery_hide" and
// "shooting_gallery_jump" with "gshooter_message"; and the assault crab's
// query of the gallery target.
void registerShootingGalleryMissions();

}  // namespace game
