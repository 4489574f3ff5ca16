#include "main/levels/CutSceneLevel.h"

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/GameController.h"

namespace game {

BaseLevel* CutSceneLevel::factory(const char* name) { return new CutSceneLevel(name); }

bool CutSceneLevel::wantControllerPaused() {
    // The first button pressed in this frame ends the scene; the others are
    // not looked at in that frame.
    bent::ControllerState* c = getGameController();
    const int buttons[] = {BUTTON_ACTION, BUTTON_JUMP, BUTTON_PAUSE, BUTTON_SWITCH_PLAYERS,
                           BUTTON_ATTACK};
    for (int b : buttons) {
        if (buttonPressed(c, b)) {
            m_done = 1;
            break;
        }
    }
    return true;
}

void CutSceneLevel::updateTask() {
    GameLevel::updateTask();
    if (m_done == 0) return;
    mud::GameStateVar::set("GoLetterBox", 0.0f);
    if (m_posted) return;
    m_posted = true;
    signalLevelSwitch(entryString("nextLevel", nullptr), entryString("nextStartspot", nullptr));
}

}  // namespace game
