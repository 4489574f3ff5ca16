#pragma once

#include <cstdint>

#include "elem/mud/nodes/GameStateVar.h"
#include "main/levels/GameLevel.h"

namespace game {

// The level of the two menu minigames: an in-game level whose script
// starts the piano game (1) or the sequence game (2) through the game
// state "minigame_mission_launcher" and reads the outcome from
// "mini_mission_score" (-3 until a minigame has ended in this level). A
// minigame starts on the launcher's fall to 0, from the last non-zero
// value before it. While a menu is on the stack the level's own work
// waits, but the world runs on unless the top menu pauses it.
//
// Settled here:
// - A launcher that is not a finite number reads as 0.
// - A fall while a minigame menu of this level is still on the stack
//   pushes no second one (the request is reported and dropped).
class MiniGameLevel : public GameLevel {
public:
    static constexpr const char* kLauncher = "minigame_mission_launcher";
    static constexpr const char* kScore = "mini_mission_score";
    static constexpr float kNoScore = -3.0f;
    enum Launch { LAUNCH_PIANO = 1, LAUNCH_SEQUENCE = 2 };

    static BaseLevel* factory(const char* name);
    explicit MiniGameLevel(const char* name);
    ~MiniGameLevel() override;

    void updateTask() override;
    bool wantGamePaused() override;
    MiniGameLevel* isMiniGameLevel() override { return this; }

    // The launcher as the level reads it.
    static int launcherValue(float value);
    int getLatchedLauncher() const { return m_latchedLauncher; }
    // True while a minigame menu of this level is on the stack.
    bool miniGameOnStack() const;
    size_t menuCount() const { return m_menus.size(); }

private:
    mud::GameStateVar m_launcher;
    int32_t m_latchedLauncher = 0;
};

}  // namespace game
