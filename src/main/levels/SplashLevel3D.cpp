#include "main/levels/SplashLevel3D.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/gamecube/Controller.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/GameController.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/InGame_HUD.h"

namespace game {

BaseLevel* SplashLevel3D::factory(const char* name) { return new SplashLevel3D(name); }

SplashLevel3D::SplashLevel3D(const char* name) : GameLevel(name) {
    m_heldSave = gSaveInNextLevel;
    gSaveInNextLevel = 0;
    gSquelchControllerMessage = entryFloat("squelchControllerMessage", 0.0f) != 0.0f ? 1 : 0;
    m_timer.read(m_name);
    clearGameStates();
    bent::FString<260> preload;
    preload = entryString("preloadLevel", entryString("nextLevel", ""));
    if (preload.c_str()[0] != '\0') gameStartLevelPreload(preload);
    initGameStates();
    InGame_HUD::delete_Hud();
}

SplashLevel3D::~SplashLevel3D() {
    if (m_heldSave != 0) gSaveInNextLevel = m_heldSave;
}

void SplashLevel3D::updateTask() {
    splashUpdate();
    GameLevel::updateTask();
}

void SplashLevel3D::splashUpdate() {
    bool confirm = false, skip = false;
    for (int port = 0; port < bent::kControllerPorts && !confirm && !skip; ++port) {
        bent::ControllerState* c = bent::getPhysicalController(port);
        confirm = buttonPressed(c, BUTTON_JUMP);
        if (confirm) {
            buttonPressed(c, BUTTON_PAUSE);
        } else if (buttonPressed(c, BUTTON_PAUSE)) {
            skip = true;
            setGameController(port);
        }
    }
    if (m_timer.buttonReset != 0 && !skip) {
        // A press the confirm test took counts here too.
        if (SplashTimer::scanResetButtons() || confirm) {
            m_timer.restartTimeOut();
            confirm = false;
        }
    }
    m_timer.advance(getScheduler() != nullptr ? getScheduler()->frameSeconds : 0.0f);
    const bool timedOut = m_timer.timedOut();
    const bool minimumPassed = m_timer.minimumPassed();

    const char* startspot = entryString("nextStartspot", nullptr);
    if (m_leaving != 0) {
        if (fadeComplete())
            signalLevelSwitch(m_leftByConfirm != 0 ? entryString("nextLevel", nullptr)
                                                   : SplashTimer::timeOutLevel(m_name),
                              startspot);
        return;
    }
    if (m_skipping != 0) {
        if (fadeComplete())
            signalLevelSwitch(entryString("skipLevel", entryString("nextLevel", nullptr)),
                              startspot);
        return;
    }
    if ((minimumPassed && confirm) || timedOut) {
        fadeOut(0.5f);
        m_leftByConfirm = confirm && minimumPassed ? 1 : 0;
        m_leaving = 1;
    } else if (minimumPassed && skip) {
        fadeOut(0.5f);
        m_skipping = 1;
        playSound("menus/sounds/select_fe", bent::Vec3f(), false);
    }
}

}  // namespace game
