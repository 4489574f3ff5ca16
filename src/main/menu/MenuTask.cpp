/*
 * Drives one menu as a scheduled task, from controller state to menu events. Each update passes
 * input through handleInput and handleController to either a button event or handleStick, then
 * checks whether a pending state may finish. Input waits for m_itemsReady, which loadMenuItems
 * clears and updateFlyOnDone sets. handleInput acknowledges the pad after dispatch, which is what
 * keeps a held button from firing again, while stick repeats run on their own timers.
 */
#include "main/menu/MenuTask.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/shader/PixelShader.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/DiscCover.h"

namespace game {

namespace {

constexpr int kMenuBucket = 3;

MenuLevelHooks s_hooks;

// Bound by name without writing it: a value a script set stays.
mud::GameStateVar& ignoreController() {
    // Built on the first call rather than at program start.
    static mud::GameStateVar v("ignoreController");
    return v;
}

bent::Scheduler* simMenuScheduler() {
    return mud::g_sim != nullptr ? mud::g_sim->menuScheduler : nullptr;
}

bool validController(int controller) {
    return controller >= 0 && controller < MenuTask::kControllers;
}

}  // namespace

void setMenuLevelHooks(const MenuLevelHooks& hooks) { s_hooks = hooks; }
const MenuLevelHooks& menuLevelHooks() { return s_hooks; }

MenuTask::MenuTask(const char* name) : bent::Task(simMenuScheduler(), kMenuBucket) {
    bent::strlcpy(m_name, name != nullptr ? name : "", sizeof m_name);
    // Without a sim there is no scheduler, and the task stays unscheduled.
    if (getScheduler() != nullptr) scheduleNextFrame();
}

MenuTask::~MenuTask() {
    rancid::invalidateTextureCache();
    unschedule();
}

bool MenuTask::newlyPressed(const bent::ControllerState* pad, unsigned button) {
    if (pad == nullptr || button >= static_cast<unsigned>(bent::kControllerButtonCount))
        return false;
    // A button counts while it is down and not yet acknowledged, so the answer stays true on later
    // frames until something acknowledges the press.
    return pad->buttons[button] > 0.0f && pad->acknowledged[button] == 0;
}

float MenuTask::getInputClock(int controller) const {
    return validController(controller) ? m_inputClock[controller] : 0.0f;
}

void MenuTask::updateTask() {
    MenuTaskResult result = MENU_KEEP_OPEN;
    if (m_itemsReady != 0) {
        bent::Scheduler* s = getScheduler();
        result = handleInput(s != nullptr ? s->frameSeconds : 0.0f);
    }
    // While m_state is set, handleInput gives no more events; the menu only waits here for
    // readyToTransition. The update that sees it true returns no input event and sets m_done.
    if (m_state != MENU_KEEP_OPEN && readyToTransition()) {
        result = m_state;
        m_done = 1;
    }
    // Follows the transition test, so a close that handleInput has just returned is completed on a
    // later update at the earliest.
    if (result == MENU_CLOSE) m_state = MENU_CLOSE;
    // A level that runs its top menu by hand finds it scheduled already.
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
    // Runs last, so items that become ready now get their first input on the next update.
    if (m_itemsReady == 0) updateFlyOnDone();
}

void MenuTask::initLevel() { loadMenuItems(); }

void MenuTask::unloadLevel() {
    if (mud::g_sim != nullptr && mud::g_sim->levelGraph != nullptr) unloadMenuItems();
}

void MenuTask::loadMenuItems() { m_itemsReady = 0; }

void MenuTask::updateFlyOnDone() { m_itemsReady = 1; }

void MenuTask::init() { loadMenuItems(); }

MenuTaskResult MenuTask::handleInput(float seconds) {
    // The early returns down to the m_state test acknowledge nothing and leave the input clock and
    // repeat timers as they are.
    if (discCoverOpened != 0) return MENU_KEEP_OPEN;
    bent::ControllerState* pad = getGameController();
    if (pad == nullptr) return MENU_KEEP_OPEN;
    // This chord belongs to the cheat handler.
    if (BUTTON_CHEAT < bent::kControllerButtonCount && pad->buttons[BUTTON_CHEAT] > 0.0f &&
        newlyPressed(pad, BUTTON_MENU))
        return MENU_KEEP_OPEN;
    if (s_hooks.cheatMenuUp != nullptr && s_hooks.cheatMenuUp()) return MENU_KEEP_OPEN;
    if (m_state != MENU_KEEP_OPEN) return MENU_KEEP_OPEN;
    // The game controller always uses slot 0 of the clocks and timers, whichever port it is on.
    const MenuTaskResult result = handleController(seconds, 0);
    // A held button gives one event only.
    pad->acknowledgeAll();
    return result;
}

MenuTaskResult MenuTask::handleController(float seconds, int controller) {
    if (!validController(controller)) return MENU_KEEP_OPEN;
    if (controllerPulled != 0 || ignoreController().get() != 0.0f) return MENU_KEEP_OPEN;
    const bent::ControllerState* pad = getGameController();
    MenuTaskResult result = MENU_KEEP_OPEN;
    // The first input frame only starts the clock: a press held from
    // before the menu was up is not an event.
    if (pad != nullptr && m_inputClock[controller] > 0.0f) {
        // The order is the priority: only the first new press becomes an event, so Accept beats
        // Cancel in the same frame. The table holds addresses, so each binding is read when it is
        // tested.
        static const struct {
            const uint8_t* binding;
            ButtonPress event;
        } kButtons[] = {
            {&BUTTON_ACCEPT, BUTTONPRESS_ACCEPT},
            {&BUTTON_CANCEL, BUTTONPRESS_CANCEL},
            {&BUTTON_SWITCH_PLAYERS, BUTTONPRESS_SWITCH_PLAYERS},
            {&BUTTON_PAUSE, BUTTONPRESS_PAUSE},
            {&BUTTON_MENU, BUTTONPRESS_MENU},
        };
        bool pressed = false;
        for (const auto& b : kButtons) {
            if (!newlyPressed(pad, *b.binding)) continue;
            result = handleButtonPress(b.event, controller);
            pressed = true;
            break;
        }
        // A button event skips the stick for this frame and leaves m_previousStick alone, so a
        // push begun now still counts as new on the next frame.
        if (!pressed) result = handleStick(seconds, controller, *pad);
    }
    // Advanced after the test above, so the first frame always sees 0.
    m_inputClock[controller] += seconds;
    return result;
}

MenuTaskResult MenuTask::handleStick(float seconds, int controller,
                                     const bent::ControllerState& pad) {
    float x = pad.mainStick.x, y = pad.mainStick.y;
    // The d-pad wins an axis it pushes further than the stick.
    if (pad.dpad.x > 0.0f && pad.dpad.x > x) x = 1.0f;
    if (pad.dpad.x < 0.0f && pad.dpad.x < x) x = -1.0f;
    if (pad.dpad.y > 0.0f && pad.dpad.y > y) y = 1.0f;
    if (pad.dpad.y < 0.0f && pad.dpad.y < y) y = -1.0f;
    const bent::Vec2f& last = m_previousStick[controller];
    const struct {
        bool now, before;
        StickDirection event;
    } kDirections[] = {
        {x > m_rightThreshold, last.x > m_rightThreshold, STICK_RIGHT},
        {x < m_leftThreshold, last.x < m_leftThreshold, STICK_LEFT},
        {y > m_upThreshold, last.y > m_upThreshold, STICK_UP},
        {y < m_downThreshold, last.y < m_downThreshold, STICK_DOWN},
    };
    MenuTaskResult result = MENU_KEEP_OPEN;
    // A diagonal can send two events in one frame, left or right before up or down. A MENU_CLOSE
    // stops the loop, so no later event replaces it.
    for (int d = 0; d < 4 && result != MENU_CLOSE; ++d) {
        if (!kDirections[d].now) continue;
        float& timer = m_repeatTimers[controller][d];
        bool fire = !kDirections[d].before;
        if (!fire) {
            // Tested before the time is added. If kRepeatSeconds were 0.25 and frames 0.1 s, held
            // frames would see 0, 0.1, 0.2 and 0.3, and the fourth would fire and restart the
            // timer.
            fire = timer > kRepeatSeconds;
            timer += seconds;
        }
        if (!fire) continue;
        result = handleStickMove(kDirections[d].event, controller);
        timer = 0.0f;
    }
    // Stores the values after the d-pad merge, so moving from stick to d-pad in the same direction
    // is not a new push.
    m_previousStick[controller] = bent::Vec2f(x, y);
    return result;
}

}  // namespace game
