#pragma once

#include <cstdint>

struct TeleportRequest;
struct LevelSwitchRequest;

namespace mud {

// Requests that nodes, cameras and level code post to the game loop; all
// clear at creation.
struct SimSignals {
    // Non-zero while the active camera wants the player's input paused.
    uint32_t pausePlayerInput = 0;
    // Owned by the game level.
    uint32_t levelFlags = 0;
    // Posted by the player-location node; the squad takes it.
    TeleportRequest* pendingTeleport = nullptr;
    // Owned by the player squad and the player camera.
    uint32_t squadFlags = 0;
    uint32_t cameraFlags = 0;
    // Posted by level-switch requests; the game loop takes it. The record
    // stays owned by its poster.
    LevelSwitchRequest* pendingLevelSwitch = nullptr;
    uint32_t unused = 0;
};

}  // namespace mud
