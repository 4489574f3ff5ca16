/*
 * Leaves the level in two stages: m_done marks the press that starts the fade, and m_posted lets
 * the switch go out once after the fade is complete.
 */
#include "main/levels/DemoLevel.h"

#include "elem/bent/gamecube/Controller.h"
#include "main/critters/GameController.h"

namespace game {

BaseLevel* DemoLevel::factory(const char* name) { return new DemoLevel(name); }

void DemoLevel::updateTask() {
    GameLevel::updateTask();
    if (m_done == 0) {
        bent::ControllerState* c = getGameController();
        const int b = BUTTON_FREECAM_ACTIVATE;
        if (buttonPressed(c, b)) {
            fadeOut(0.5f);
            m_done = 1;
            onLevelSwitchPending(nullptr, nullptr);
        }
        // The fade is first tested on the next tick.
        return;
    }
    if (m_posted || !fadeComplete()) return;
    m_posted = true;
    signalLevelSwitch(entryString("nextLevel", nullptr), entryString("nextStartspot", nullptr));
}

}  // namespace game
