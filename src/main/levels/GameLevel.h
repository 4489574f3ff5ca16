#pragma once

#include <cstdint>

#include "main/critters/CritterLink.h"
#include "main/levels/BaseLevel.h"

namespace mud {
class Sim;
}

namespace twig {
class LevelResource;
}

namespace game {

class Critter;
class MiniGameLevel;
class PlayerCamera;
class SquadController;

// The level with a world: the level resource in the renderer, the node
// graph, the navigation mesh and the collision map, the squad at a locator
// or the checkpoint, the player camera, and the in-game rules of the level
// itself (switching children, the save after a level start, rumble).
//
// Settled here:
// - A level resource found neither under the level's name nor under its
//   levelFile is fatal, naming both.
// - A locator with "_" restricts the squad only when a piece names a
//   child; "start_spot" keeps the whole squad.
// - The checkpoint's child is used only when it is 0..3 and present.
// - "*triggerPlayerSwitch" acts only on integral values 0..3 naming a
//   valid child.
// - A save countdown that ends while the letter box is closing waits at 1.
// - Puzzle pieces past 31 are not kept.
// - The field of view is held within 1..179 degrees (60 when not a number).
// - The child an invention minigame makes invulnerable is remembered, and
//   that child (not whoever is active a second later) is made vulnerable
//   again; without an active child neither step happens.
class GameLevel : public BaseLevel {
public:
    static constexpr uint32_t kSaveTag = 0x01020304;
    static constexpr int kSaveCountdownTicks = 30;
    static constexpr int kPuzzlePieceBits = 32;
    static constexpr int kCellEntryPoolSize = 2000;

    static BaseLevel* factory(const char* name);
    explicit GameLevel(const char* name);
    ~GameLevel() override;

    void updateTask() override;
    bool wantControllerPaused() override;
    void load(bent::BitUnpacker* unpacker) override;
    void start(const char* locator, bool restart) override;
    void render(float dt) override;
    void save(bent::BitPacker* packer) override;
    void unload() override;
    GameLevel* isGameLevel() override { return this; }
    BaseLevel* isBobbleHeadGameLevel() override { return nullptr; }
    // Called by the squad after a switch.
    virtual void notifyPlayerSwitch();
    virtual MiniGameLevel* isMiniGameLevel() { return nullptr; }

    // Launches the named invention minigame after a second.
    void activateInventionMinigame(const char* name);
    // Pushes the pop-up of a collected component; nothing for an empty
    // effect path.
    void activatePickupMenu(const char* effectPath, const char* component);
    void switchActiveCritter();
    // The children the locator names (all when it names none), standing at
    // the locator placeAt.
    void initSquadController(const char* locator, const char* placeAt);
    // The locator when the level has a player location of that name; else,
    // after naming it and the level's locators (standard error and the
    // debug log), "startspot".
    const char* knownLocator(const char* locator) const;
    void updateActiveCritterGameState();
    void cameraUpdate(float dt);
    void setProjection();
    void getFrustumTangents(float& tx, float& ty);
    void getLastFrameFrustumTangents(float& tx, float& ty) const;
    void applyFog(mud::Sim* sim);
    static void resetActivePlayer();

    // The present-children mask a locator gives (before the levels entry).
    static int locatorMask(const char* locator);
    // The start child of a mask: sLastActivePlayer's when present (the
    // eldest before the youngest), else the highest present, -1 for none.
    static int startChild(int mask, int lastActive);
    // The field of view in degrees as the projection uses it.
    static float clampFieldOfView(float degrees);
    // The feature mask a restart teleports with, from the checkpoint's
    // active child (the youngest always comes along).
    static int checkpointTeleportFlags(uint8_t activeIndex);
    // Acts on a "*triggerPlayerSwitch" value; false when ignored.
    bool handleSwitchTrigger(float value);

    bool isPuzzlePieceCollected(int index) const;
    // False (and nothing kept) for an index outside 0..31.
    bool collectPuzzlePiece(int index);

    SquadController* getSquad() const { return m_squad; }
    PlayerCamera* getPlayerCamera() const { return m_playerCamera; }
    int getSaveCountdown() const { return m_saveCountdown; }
    const char* getPendingMinigame() const { return m_pendingMinigame; }
    float getMinigameDelay() const { return m_minigameDelay; }
    static constexpr const char* kClearInvulnerableMarker = "wait_a_tick_then_clear_invulnerable";
    const twig::LevelResource* getLevelResource() const { return m_levelResource; }

    static int sLastActivePlayer;

protected:
    uint8_t m_collectedPuzzlePieces[4];
    PlayerCamera* m_playerCamera = nullptr;
    SquadController* m_squad;
    float m_frustumTangentX = 0.0f;
    float m_frustumTangentY = 0.0f;
    char m_pendingMinigame[64];
    float m_minigameDelay = 0.0f;
    int m_saveCountdown = -1;
    const twig::LevelResource* m_levelResource = nullptr;
    float m_lastSwitchTrigger;
    CritterLink m_madeInvulnerable;

    // How a level's world is built: the words that begin its fatal
    // messages and name its resource in them, its renderer's cell entries,
    // and whether it is played (navigation and the heads-up cell).
    struct WorldSetUp {
        const char* title;
        const char* resourceWord;
        int cellEntries;
        bool played;
    };
    // Finds the level resource by the level's name, then by its levelFile
    // (fatal without either), and builds its world: renderer, sleep handler,
    // marker jar, node graph (fatal when it cannot be built), special cells,
    // collision map, and for a played level the navigation; then updates
    // the node graphs once.
    void setUpWorld(bent::BitUnpacker* unpacker, const WorldSetUp& how);
    // The heads-up cell (withHud) and the menu cell, where the globals hold
    // none yet.
    void makeSpecialCells(bool withHud);
    // The in-game rules of one frame, in their order.
    void updateNavigationDebug();
    void updatePendingMinigame();
    void updateSwitchButton();
    void updatePauseButton();
    void updateSaveCountdown();
    void updateRumble();
    void renderHud();
    // A restart: the squad goes where the checkpoint recorded it.
    void teleportToCheckpoint();
};

}  // namespace game
