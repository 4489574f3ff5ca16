#include "main/ui/CheatHandler.h"

#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/FreeCamera.h"
#include "main/player/GameController.h"

namespace game {

namespace {

struct CheatOptions {
    bent::DebugOption debugCamera{"enable debug camera"};
    bent::DebugOption debugCameraPause{"debug camera pauses game"};
};

CheatOptions& options() {
    static CheatOptions o;
    return o;
}

// An unmapped binding never reads as held.
bool validButton(int b) { return b >= 0 && b < bent::BUTTON_UNMAPPED; }

}  // namespace

void registerCheatDebugOptions() {
    bent::DebugOption("enable cheat buttons", 0, 0, 2);
    bent::DebugOption("enable debug camera", 1, 0, 2);
    bent::DebugOption("debug camera pauses game", 1, 0, 2);
}

CheatHandler::CheatHandler() {
    m_input.port = 0;
    m_input.initControllerState();
    std::memset(m_latches, 0, sizeof m_latches);
}

CheatHandler::~CheatHandler() { destroyFreeCamera(); }

void CheatHandler::takeInput(const bent::ControllerState& state) {
    m_input = state;
    for (int i = 0; i < bent::kControllerButtonCount; ++i)
        if (state.buttons[i] == 0.0f) m_latches[i] = 0;
}

bool CheatHandler::cheatingActive() const {
    if (m_state == STATE_DEBUG_MENU) return true;
    return m_state == STATE_FREE_CAMERA && options().debugCameraPause.get() != 0;
}

FreeCamera* CheatHandler::getFreeCamera() const {
    // Only a free camera is ever held.
    return static_cast<FreeCamera*>(m_freeCamera.get());
}

void CheatHandler::setState(int state) {
    m_state = state >= STATE_IDLE && state <= STATE_CLOSING ? state : STATE_IDLE;
    if (m_state == STATE_FREE_CAMERA && getFreeCamera() == nullptr) m_state = STATE_IDLE;
}

bool CheatHandler::pressed(int b) const {
    return validButton(b) && m_input.buttons[b] > 0.0f && m_input.acknowledged[b] == 0;
}

void CheatHandler::startFreeCamera() {
    mud::CameraStack* stack = mud::Camera::getStack();
    mud::Camera* shown = stack != nullptr ? stack->getActiveCamera() : nullptr;
    FreeCamera* cam = new FreeCamera(&m_input);
    if (shown != nullptr) {
        cam->warp(shown->getPos(), shown->getOrient(), shown->getThingCell());
        cam->fov = shown->getFOV();
        cam->savedFOV = cam->fov;
    }
    m_freeCamera = cam;
    m_state = STATE_FREE_CAMERA;
}

void CheatHandler::destroyFreeCamera() {
    if (FreeCamera* cam = getFreeCamera()) {
        // Off the stack, so it never reads this handler's copy again.
        cam->pad = nullptr;
        // Without a simulation there is no queue of dead things to join.
        if (mud::g_sim != nullptr)
            cam->destroy();
        else
            delete cam;
    }
    m_freeCamera = nullptr;
}

void CheatHandler::handleInput(float tickLength) {
    switch (m_state) {
        case STATE_IDLE: {
            const int activate = BUTTON_FREECAM_ACTIVATE;
            const bool newPress = validButton(activate) && m_input.buttons[activate] > 0.0f &&
                                  !(m_input.previousButtons[activate] > 0.0f);
            const int cheat = BUTTON_CHEAT;
            if (newPress && validButton(cheat) && cheat != activate &&
                m_input.buttons[cheat] > 0.0f && options().debugCamera.get() != 0)
                startFreeCamera();
            handleCheats(tickLength);
            break;
        }
        case STATE_FREE_CAMERA:
            if (getFreeCamera() == nullptr) {
                m_state = STATE_IDLE;
            } else if (pressed(BUTTON_PAUSE)) {
                // The press is used up, so the pause menu does not open too.
                m_input.acknowledged[BUTTON_PAUSE] = 1;
                if (bent::ControllerState* live = getGameController())
                    live->acknowledged[BUTTON_PAUSE] = 1;
                destroyFreeCamera();
                m_state = STATE_IDLE;
            }
            handleCheats(tickLength);
            break;
        case STATE_DEBUG_MENU:
            // No menu is ever on the stack.
            m_state = getFreeCamera() != nullptr ? STATE_FREE_CAMERA : STATE_IDLE;
            break;
        default:
            destroyFreeCamera();
            m_state = STATE_IDLE;
            break;
    }
}

}  // namespace game
