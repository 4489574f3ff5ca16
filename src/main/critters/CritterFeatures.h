#pragma once

#include <cstdint>

namespace game {

// Feature bits the game gives things beyond the engine's own.
enum CritterFeature : uint32_t {
    FEATURE_CRITTER = 0x1,
    // Set once the owner has been told of the critter's death.
    FEATURE_OWNER_COUNTED = 0x4,
    FEATURE_TOBREK = 0x8,
    FEATURE_QUESSA = 0x20,
    FEATURE_FOLLOWERS = 0x40,
    FEATURE_TOUCHABLE = 0x40000,
    FEATURE_QUESSA_STILTS = 0x400000,
    FEATURE_PIMMET_PACK = 0x800000,
};

// Names the game's feature bits for species and scripts; the engine's own
// come first (mud::featuresInit).
void customFeaturesInit();

}  // namespace game
