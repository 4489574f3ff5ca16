#pragma once

#include <cstdint>

namespace game {

// Feature bits the game gives things beyond the engine's own.
enum CritterFeature : uint32_t {
    FEATURE_CRITTER = 0x1,
    FEATURE_ITEM = 0x2,
    // Set once the owner has been told of the critter's death.
    FEATURE_OWNER_COUNTED = 0x4,
    FEATURE_TOBREK = 0x8,
    // Both forms of the youngest child: walking and sliding.
    FEATURE_PIMMET = 0x10,
    FEATURE_QUESSA = 0x20,
    FEATURE_FOLLOWERS = 0x40,
    FEATURE_LOOK_AT_ME = 0x80,
    FEATURE_PLATFORM_COLLIDER = 0x100,
    FEATURE_EVERYONE = 0x8000,
    FEATURE_ENEMY = 0x10000,
    FEATURE_CLIMBABLE = 0x20000,
    FEATURE_TOUCHABLE = 0x40000,
    FEATURE_INHALABLE = 0x80000,
    FEATURE_BOPPABLE = 0x100000,
    FEATURE_EXHALE_TARGET = 0x200000,
    FEATURE_QUESSA_STILTS = 0x400000,
    FEATURE_PIMMET_PACK = 0x800000,
};

// Names the game's feature bits for node data, species and scripts; the
// engine's own come first (mud::featuresInit).
void customFeaturesInit();

}  // namespace game
