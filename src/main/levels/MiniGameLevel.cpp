/*
 * Watches a script value and, when it drops back to zero, pushes the minigame menu chosen by the
 * last non-zero value. While menus are up it skips the normal level update but keeps itself
 * scheduled, and it decides when the game pauses.
 */
#include "main/levels/MiniGameLevel.h"

#include <cmath>
#include <cstring>

#include "elem/mud/sound/DynamicMusic.h"
#include "main/levels/LevelSwitch.h"
#include "main/minigames/MenuDDRGame.h"
#include "main/minigames/SimonSaysGame.h"
#include "main/services/DiscCover.h"
#include "main/ui/HelpText.h"
#include "platform/os/OS.h"

namespace game {

BaseLevel* MiniGameLevel::factory(const char* name) { return new MiniGameLevel(name); }

MiniGameLevel::MiniGameLevel(const char* name) : GameLevel(name), m_launcher(kLauncher) {
    mud::GameStateVar::set(kScore, kNoScore);
}

MiniGameLevel::~MiniGameLevel() = default;

int MiniGameLevel::launcherValue(float value) {
    // The bound lies below the largest 32-bit int, so the cast cannot overflow. The cast drops the
    // fraction: 1.7 reads as 1 and 0.9 as 0.
    if (!std::isfinite(value) || std::fabs(value) >= 2.0e9f) return 0;
    return static_cast<int>(value);
}

bool MiniGameLevel::miniGameOnStack() const {
    return m_menus.holds("ddrgame") || m_menus.holds("simonsays");
}

void MiniGameLevel::updateTask() {
    const int v = launcherValue(m_launcher.get());
    if (v != 0) {
        // Readings of 1, 1, 0 latch 1 and launch on the third tick.
        m_latchedLauncher = v;
    } else if (m_latchedLauncher == LAUNCH_PIANO || m_latchedLauncher == LAUNCH_SEQUENCE) {
        if (miniGameOnStack()) {
            OSReport("%s: a minigame is still up; launcher %d pushes no other\n", m_name,
                     static_cast<int>(m_latchedLauncher));
        } else if (m_latchedLauncher == LAUNCH_PIANO) {
            mud::DynamicMusic::stopMusic(0.0f);
            pushNewMenu(new MenuDDRGame());
        } else {
            pushNewMenu(new SimonSaysGame());
        }
        // Cleared after a refused launch too, so the request is not tried again on the next tick.
        m_latchedLauncher = 0;
    }
    if (!m_menus.present()) {
        GameLevel::updateTask();
        return;
    }
    // GameLevel::updateTask was skipped, so the next frame is asked for here.
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

bool MiniGameLevel::wantGamePaused() {
    if (m_menus.present() && m_menus.active()->pauseGame()) return true;
    if (m_cheatHandler.inMenu()) return true;
    if (helpTextWantsGamePaused()) return true;
    if (controllerPulled != 0 && gSquelchControllerMessage == 0) return true;
    return discCoverOpened != 0;
}

}  // namespace game
