/*
 * Turns one controller copy per tick into developer modes. takeInput() stores the copy, then
 * handleInput() acts on m_state: idle looks for the free-camera buttons and the stick sequence,
 * the free camera waits for the pause button, the debug menu passes input to its stack, and the
 * closing state tears both down. The free camera points at m_input, so it has to be detached
 * before this object goes. A completed sequence leads through activateCheat() to the debug menu.
 */
#include "main/ui/CheatHandler.h"

#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/FreeCamera.h"
#include "main/critters/GameController.h"
#include "main/ui/debug/DebugMenu.h"
#include "main/ui/debug/MenuStack.h"

namespace game {

namespace {

constexpr uint32_t kPadLeft = 1u << 28, kPadRight = 1u << 29, kPadUp = 1u << 30,
                   kPadDown = 1u << 31;

struct CheatOptions {
    bent::DebugOption debugCamera{"enable debug camera"};
    bent::DebugOption debugCameraPause{"debug camera pauses game"};
};

// Built on the first call, not during static initialisation, so it does not depend on the order in
// which other files' globals are set up.
CheatOptions& options() {
    static CheatOptions o;
    return o;
}

// An unmapped binding never reads as held.
bool validButton(int b) { return b >= 0 && b < bent::BUTTON_UNMAPPED; }

}  // namespace

const uint32_t kCheatTokens[kCheatCodeCount][kCheatCodeWords] = {
    {kPadUp, kPadUp, kPadDown, kPadDown, kPadLeft, kPadRight, kPadLeft, kPadRight, kPadUp, kPadDown,
     kPadLeft, kPadRight, 0},
};

void registerCheatDebugOptions() {
    bent::DebugOption("enable cheat buttons", 0, 0, 2);
    bent::DebugOption("enable debug camera", 1, 0, 2);
    bent::DebugOption("debug camera pauses game", 1, 0, 2);
}

CheatHandler::CheatHandler() : m_menuStack(new mud::MenuStack()) {
    m_input.port = 0;
    m_input.initControllerState();
    std::memset(m_latches, 0, sizeof m_latches);
}

CheatHandler::~CheatHandler() {
    delete m_menuStack;
    destroyFreeCamera();
}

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
    // A value out of range falls back to idle. STATE_CLOSING is accepted and takes effect in the
    // next handleInput().
    m_state = state >= STATE_IDLE && state <= STATE_CLOSING ? state : STATE_IDLE;
    if (m_state == STATE_FREE_CAMERA && getFreeCamera() == nullptr) m_state = STATE_IDLE;
}

bool CheatHandler::pressed(int b) const {
    return validButton(b) && m_input.buttons[b] > 0.0f && m_input.acknowledged[b] == 0;
}

void CheatHandler::startFreeCamera() {
    mud::CameraStack* stack = mud::Camera::getStack();
    mud::Camera* shown = stack != nullptr ? stack->getActiveCamera() : nullptr;
    // The camera gets a pointer to m_input, not a copy, which is why destroyFreeCamera() nulls
    // pad. With no camera on show it keeps the pose its constructor gave it.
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
            // startFreeCamera() changes m_state, so a tick that starts the camera does not also
            // feed the sequence.
            if (m_state == STATE_IDLE) checkForCheats(tickLength);
            handleCheats(tickLength);
            break;
        }
        case STATE_FREE_CAMERA:
            // The weak pointer empties if something else deleted the camera; without this test the
            // state would outlive it.
            if (getFreeCamera() == nullptr) {
                m_state = STATE_IDLE;
            } else if (pressed(BUTTON_PAUSE)) {
                // The press is used up, so the pause menu does not open too.
                m_input.acknowledged[BUTTON_PAUSE] = 1;
                // m_input is overwritten by the next takeInput(), so the live pad needs the
                // acknowledgement as well.
                if (bent::ControllerState* live = getGameController())
                    live->acknowledged[BUTTON_PAUSE] = 1;
                destroyFreeCamera();
                m_state = STATE_IDLE;
            }
            handleCheats(tickLength);
            break;
        case STATE_DEBUG_MENU:
            if (!m_menuStack->empty())
                m_menuStack->handleInput(tickLength);
            else
                m_state = getFreeCamera() != nullptr ? STATE_FREE_CAMERA : STATE_IDLE;
            break;
        // STATE_CLOSING lands here: menus and camera go in one tick, then the state is idle.
        default:
            m_menuStack->clear();
            destroyFreeCamera();
            m_state = STATE_IDLE;
            break;
    }
}

// Buttons 0 to 3 must match their bits both ways, while a clear stick bit asks nothing, so a
// diagonal passes for either direction. kPadLeft is bit 28: with s = 2 the shift is 28, which
// leaves 1, and the D-pad's x must be -0.1 or less.
bool CheatHandler::checkToken(const bent::ControllerState& state, uint32_t token) {
    for (int b = 0; b < 4; ++b) {
        const bool want = (token & (1u << b)) != 0;
        if (want != (state.buttons[b] > 0.0f)) return false;
    }
    const bent::Vec2f* sticks[3] = {&state.mainStick, &state.cStick, &state.dpad};
    for (int s = 0; s < 3; ++s) {
        const uint32_t bits = token >> (20 + 4 * s);
        const bent::Vec2f& v = *sticks[s];
        if ((bits & 1u) != 0 && !(v.x <= -0.1f)) return false;
        if ((bits & 2u) != 0 && !(v.x >= 0.1f)) return false;
        if ((bits & 4u) != 0 && !(v.y >= 0.1f)) return false;
        if ((bits & 8u) != 0 && !(v.y <= -0.1f)) return false;
    }
    return true;
}

void CheatHandler::checkForCheats(float tickLength) {
    m_sequenceTimer += tickLength;
    if (m_sequenceTimer > kCheatSequenceTimeout) {
        m_sequencePos = 0;
        m_sequenceTimer = 0.0f;
    }
    if (m_sequencePos == 0) {
        for (int c = 0; c < kCheatCodeCount; ++c)
            if (checkToken(m_input, kCheatTokens[c][0])) {
                m_codeIndex = c;
                m_sequencePos = 1;
                return;
            }
        return;
    }
    // The twelfth match leaves m_sequencePos at 12, so the next tick reads the closing 0 and fires
    // the cheat, whatever is held then. A tick that matches nothing keeps the position; the
    // timeout is what abandons a half-entered code.
    const uint32_t token =
        m_sequencePos < kCheatCodeWords ? kCheatTokens[m_codeIndex][m_sequencePos] : 0;
    if (token == 0) {
        activateCheat(static_cast<unsigned>(m_codeIndex));
        m_sequencePos = 0;
        m_sequenceTimer = 0.0f;
    } else if (checkToken(m_input, token)) {
        ++m_sequencePos;
        m_sequenceTimer = 0.0f;
    }
}

void CheatHandler::activateCheat(unsigned code) {
    if (code != 0) return;
    mud::SharedValue* window = mud::SharedValue::find("windowToUnleashTheHurricane");
    if (window != nullptr && window->value > 0.0f) {
        mud::SharedValue* v = mud::SharedValue::findOrCreate("unleashTheHurricane");
        v->value = 1.0f;
        // Called after the value is written, so listeners see 1 and not the old value.
        v->callListeners();
    }
    openDebugMenu();
}

void CheatHandler::openDebugMenu() {
    // A second call while the menu is open adds no second copy. A flying free camera is left
    // alone, and the menu state returns to it once the stack is empty.
    if (m_menuStack->empty()) m_menuStack->pushMenu(new DebugMenu(this));
    m_state = STATE_DEBUG_MENU;
}

void CheatHandler::renderUI() {
    if (inMenu()) m_menuStack->renderUI();
}

}  // namespace game
