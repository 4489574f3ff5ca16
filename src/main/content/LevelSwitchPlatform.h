#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "main/content/TandrelPlatform.h"

namespace game {

// A trigger that starts loading the next level ahead of its door
// ("preloadlevel NAME"): the player's touch starts the preload of level
// NAME, the text after the type string's first blank, cut to 259
// characters. No message reaches the platform's node.
//
// Settled here:
// - A touch starts the preload once: contact lasts many frames, and the
//   platform remembers that it fired.
// - "preloadlevel" alone, or a name the levels table lacks, starts
//   nothing; the level is named in a message when the platform is made.
class LevelSwitchPlatform : public TandrelPlatform {
public:
    static mud::Platform* newLevelSwitchPlatform(const mud::PlatformInit& init);

    explicit LevelSwitchPlatform(const mud::PlatformInit& init);
    ~LevelSwitchPlatform() override = default;

    void onMessage(const mud::Message& message) override;

    bent::PathString levelName;
    int32_t fired = 0;
};

}  // namespace game
