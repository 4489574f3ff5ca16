#pragma once

namespace mud {
class Thing;
}

namespace game {

class Projectile_Goo;

// The names of the assault crab, the bees, the dropping spider and the
// lizard for scripts and species: "assault_crab", "bee_type3",
// "bee_critterbox", "bee3_message", "dropping_spider", "spider_message"
// and "pimmet_lizard"; also makes the game state "newHiveOpened" and lets
// goo that clings to the player's child hold her in it.
void registerCrabBeeSpiderLizardMissions();

// Sends the goo message to the child the goo clings to when she is the one
// the player controls (the goo reaction follows the player's child) and
// the goo did not hurt her: a hit knocks her out of the goo, while goo
// that clings in her grace after a hit holds her.
void holdChildInGoo(mud::Thing* child, Projectile_Goo* goo, bool guarded);

}  // namespace game
