#include "main/critters/CritterFeatures.h"

#include "elem/mud/world/Features.h"

namespace game {

void customFeaturesInit() {
    mud::defineFeature("critter", FEATURE_CRITTER);
    mud::defineFeature("tobrek", FEATURE_TOBREK);
    mud::defineFeature("quessa", FEATURE_QUESSA);
    mud::defineFeature("followers", FEATURE_FOLLOWERS);
    mud::defineFeature("touchable", FEATURE_TOUCHABLE);
    mud::defineFeature("quessa_stilts", FEATURE_QUESSA_STILTS);
    mud::defineFeature("pimmet_pack", FEATURE_PIMMET_PACK);
}

}  // namespace game
