#pragma once

#include <cstdint>

struct TeleportRequest;
struct LevelSwitchRequest;

namespace game {
struct TandrelTeleportSignal;
}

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
    // Set by the level when the player switches critters and by the squad
    // after it teleported the player; the player camera clears it and
    // resets behind the player (it reads nothing of the record).
    game::TandrelTeleportSignal* playerTeleport = nullptr;
    // Set by the squad for a scripted camera teleport; the player camera
    // clears it and moves to the record's position and cell.
    game::TandrelTeleportSignal* cameraTeleport = nullptr;
};

}  // namespace mud
