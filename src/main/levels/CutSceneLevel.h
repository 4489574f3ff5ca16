#pragma once

#include "main/levels/GameLevel.h"

namespace game {

// A game level whose world plays a scripted scene that the player may skip
// with Action, Jump, Pause, Switch or Attack; it then moves on to its
// nextLevel at nextStartspot. The children never act on the player's input
// during the scene.
//
// Settled here: the switch is posted once (not every frame while done).
class CutSceneLevel : public GameLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit CutSceneLevel(const char* name) : GameLevel(name) {}

    void updateTask() override;
    bool wantControllerPaused() override;

    bool isDone() const { return m_done != 0; }

private:
    int m_done = 0;
    bool m_posted = false;
};

}  // namespace game
