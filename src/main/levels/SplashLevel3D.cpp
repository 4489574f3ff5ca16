/*
 * Puts a splash timer on top of a full in-game level. Each update runs the timer step, with button
 * polling, fade and level switch, ahead of the normal level update. A pending save request is held
 * back for the level's lifetime.
 */
#include "main/levels/SplashLevel3D.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/gamecube/Controller.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/InGame_HUD.h"

namespace game {

BaseLevel* SplashLevel3D::factory(const char* name) { return new SplashLevel3D(name); }

SplashLevel3D::SplashLevel3D(const char* name) : GameLevel(name) {
    // With gSaveInNextLevel at 1 on entry, this level runs with 0 and the destructor puts the 1
    // back for the level after it.
    m_heldSave = gSaveInNextLevel;
    gSaveInNextLevel = 0;
    gSquelchControllerMessage = entryFloat("squelchControllerMessage", 0.0f) != 0.0f ? 1 : 0;
    m_timer.read(m_name);
    clearGameStates();
    bent::PathString preload;
    preload = entryString("preloadLevel", entryString("nextLevel", ""));
    if (preload.c_str()[0] != '\0') gameStartLevelPreload(preload);
    initGameStates();
    InGame_HUD::delete_Hud();
}

SplashLevel3D::~SplashLevel3D() {
    // A held 0 is not written back, as it would wipe out a request made in the meantime.
    if (m_heldSave != 0) gSaveInNextLevel = m_heldSave;
}

void SplashLevel3D::updateTask() {
    splashUpdate();
    GameLevel::updateTask();
}

void SplashLevel3D::splashUpdate() {
    bool confirm = false, skip = false;
    // All ports are polled in turn, even when a game controller is already chosen.
    for (int port = 0; port < bent::kControllerPorts && !confirm && !skip; ++port) {
        bent::ControllerState* c = bent::getPhysicalController(port);
        confirm = buttonPressed(c, BUTTON_JUMP);
        if (confirm) {
            // The result is dropped: when both buttons are pressed, confirm wins and skip stays
            // false.
            buttonPressed(c, BUTTON_PAUSE);
        } else if (buttonPressed(c, BUTTON_PAUSE)) {
            skip = true;
            setGameController(port);
        }
    }
    const char* to = nullptr;
    switch (m_timer.frame(m_name, confirm, skip,
                          getScheduler() != nullptr ? getScheduler()->frameSeconds : 0.0f,
                          fadeComplete(), &to)) {
        case SplashTimer::SWITCH:
            signalLevelSwitch(to, entryString("nextStartspot", nullptr));
            break;
        case SplashTimer::BEGIN_LEAVE:
            fadeOut(0.5f);
            break;
        case SplashTimer::BEGIN_SKIP:
            fadeOut(0.5f);
            playSound("menus/sounds/select_fe", bent::Vec3f(), false);
            break;
        case SplashTimer::FADING:
        case SplashTimer::STAY:
            break;
    }
}

}  // namespace game
