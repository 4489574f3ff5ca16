/*
 * Registers the text names of the game's feature bits, one mud::defineFeature call for each name.
 * FEATURE_OWNER_COUNTED is the one bit of the enum that gets no name here.
 */
#include "main/critters/CritterFeatures.h"

#include "elem/mud/world/Features.h"

namespace game {

void customFeaturesInit() {
    mud::defineFeature("critter", FEATURE_CRITTER);
    mud::defineFeature("item", FEATURE_ITEM);
    mud::defineFeature("tobrek", FEATURE_TOBREK);
    mud::defineFeature("pimmet", FEATURE_PIMMET);
    // Shares bit 0x10 with "pimmet", so a test of FEATURE_PIMMET matches both and cannot tell
    // which of the two names was used.
    mud::defineFeature("pimmetslider", FEATURE_PIMMET);
    mud::defineFeature("quessa", FEATURE_QUESSA);
    mud::defineFeature("followers", FEATURE_FOLLOWERS);
    mud::defineFeature("everyone", FEATURE_EVERYONE);
    mud::defineFeature("look_at_me", FEATURE_LOOK_AT_ME);
    mud::defineFeature("platform_collider", FEATURE_PLATFORM_COLLIDER);
    mud::defineFeature("enemy", FEATURE_ENEMY);
    mud::defineFeature("climbable", FEATURE_CLIMBABLE);
    mud::defineFeature("touchable", FEATURE_TOUCHABLE);
    mud::defineFeature("inhalable", FEATURE_INHALABLE);
    mud::defineFeature("boppable", FEATURE_BOPPABLE);
    mud::defineFeature("exhale_target", FEATURE_EXHALE_TARGET);
    mud::defineFeature("quessa_stilts", FEATURE_QUESSA_STILTS);
    mud::defineFeature("pimmet_pack", FEATURE_PIMMET_PACK);
}

}  // namespace game
