#pragma once

#include "main/levels/GameLevel.h"
#include "main/levels/SplashTimer.h"

namespace game {

// A live 3-D scene between other levels (logos, attract loops): a whole
// game level behind the picture splash's logic. It always scans the four
// ports; a Pause there skips and selects that port as the game controller.
//
// Settled here:
// - The save a movie or text level asked for (gSaveInNextLevel) is held
//   aside while the splash runs and handed on to the next real game
//   level, so an attract screen never opens the save menu.
// - A Pause pressed together with a Jump on the same port is taken too, so
//   the game level's pause test never opens the pause menu over it.
// - A timeOut or minTime that is not a finite number takes its default.
class SplashLevel3D : public GameLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit SplashLevel3D(const char* name);
    ~SplashLevel3D() override;

    void updateTask() override;
    bool shouldCheckControllerState() override { return false; }

    bool isLeaving() const { return m_timer.leaving != 0; }
    bool isSkipping() const { return m_timer.skipping != 0; }
    const SplashTimer& getTimer() const { return m_timer; }

private:
    void splashUpdate();

    SplashTimer m_timer;
    int m_heldSave = 0;
};

}  // namespace game
