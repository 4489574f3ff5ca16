#pragma once

#include "main/levels/GameLevel.h"

namespace game {

class FrontEnd;
class PlayerCamera;
class SaveGameStruct;

// The title-screen level: a 3-D backdrop from a level resource with the
// front end's pages over it. It turns the front end's choices into level
// switches: load a saved game, start a new game, or go to a named level.
//
// Settled here:
// - The backdrop is the level resource under the level's name, else under
//   its levelFile (as a game level finds its world); none is fatal, naming
//   the level.
// - The level makes an AI cookie jar as a game level does, so marker makers
//   in the backdrop's graph find one.
// - A slot to load must be 0..2 and name a resume level with a levels
//   entry; its strings are cut to their fields. Any other slot is not
//   loaded (the front end stays up).
class MenuLevel : public GameLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit MenuLevel(const char* name);
    ~MenuLevel() override;

    void updateTask() override;
    void load(bent::BitUnpacker* unpacker) override;
    void start(const char* locator, bool restart) override;
    void render(float dt) override;
    void save(bent::BitPacker* packer) override;
    void unload() override;

    // Acts on one result of the front end (FrontEnd::RESULT_*).
    void handleFrontEndResult(int result);
    // Whether a slot may be resumed: 0..2, terminated strings, a resume
    // level with a levels entry.
    static bool isSlotResumable(int slot);

    FrontEnd* getFrontEnd() const { return m_frontEnd; }
    PlayerCamera* getMenuCamera() const { return m_menuCamera; }

private:
    // A backdrop without cameras of its own is seen from its start spot.
    void placeCamera();

    PlayerCamera* m_menuCamera = nullptr;
    FrontEnd* m_frontEnd = nullptr;
};

}  // namespace game
