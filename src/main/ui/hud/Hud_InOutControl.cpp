/*
 * Steps a panel's main item through its flights. The setters only record a state; update acts on
 * it once the item is idle, so a request made in mid-flight waits for the effect to finish.
 * Subclasses supply the main item and may override the special sequence.
 */
#include "main/ui/hud/Hud_InOutControl.h"

#include <cmath>

namespace game {

namespace {
// NaN, infinity and negative times become 0.
float popSeconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}
}  // namespace

bool Hud_InOutControl::readyToTransition() { return m_mainItem != nullptr && m_mainItem->isIdle(); }

// Asking for the current direction again does not restart the flight. The direction is recorded
// even when there is no item.
void Hud_InOutControl::flyOff(MenuItemDirection direction) {
    if (direction != m_direction && m_mainItem != nullptr) m_mainItem->flyOff(direction);
    m_direction = direction;
}

void Hud_InOutControl::setPopIn(float seconds) {
    m_popTime = popSeconds(seconds);
    m_state = STATE_POP_IN;
}

void Hud_InOutControl::setPopInSpecial(float seconds) {
    m_popTime = popSeconds(seconds);
    m_state = STATE_SPECIAL_POP_IN;
}

// After setPopIn(2), one update starts the flight, the first idle one after it starts the timer,
// and once more than 2 seconds have passed the next two switch to STATE_POP_OUT and fly the item
// off.
void Hud_InOutControl::update() {
    if (m_mainItem == nullptr || !m_mainItem->isIdle()) return;
    switch (m_state) {
        case STATE_FLY_IN:
            flyOff(MENUITEM_FLY_PLUS);
            m_state = STATE_REST;
            break;
        case STATE_FLY_OFF:
            flyOff(MENUITEM_FLY_MINUS);
            m_state = STATE_REST;
            break;
        case STATE_POP_IN:
            flyOff(MENUITEM_FLY_PLUS);
            m_state = STATE_POPPING_IN;
            break;
        case STATE_POPPING_IN:
            // Started on arrival, so the flight does not use up the pop time.
            m_timer.start();
            m_state = STATE_ON_SCREEN;
            break;
        case STATE_SPECIAL_POP_IN:
            flyOff(MENUITEM_FLY_PLUS);
            m_state = STATE_SPECIAL_POPPING_IN;
            break;
        case STATE_SPECIAL_POPPING_IN:
            beginSpecial();
            m_state = STATE_SPECIAL;
            break;
        case STATE_SPECIAL:
            specialSequenceUpdate();
            // Tested in the same update as the step, so a sequence that finishes at once goes
            // straight on to the timer.
            if (isSpecialActionDone()) {
                m_timer.start();
                m_state = STATE_ON_SCREEN;
            }
            break;
        case STATE_ON_SCREEN:
            if (m_timer.getElapsedTime() > m_popTime) m_state = STATE_POP_OUT;
            break;
        case STATE_POP_OUT:
            flyOff(MENUITEM_FLY_MINUS);
            m_state = STATE_REST;
            break;
        case STATE_SCRIPT_FLY_IN:
            flyOff(MENUITEM_FLY_PLUS);
            m_state = STATE_SCRIPT_FLYING_IN;
            break;
        case STATE_SCRIPT_FLYING_IN:
            // No timer is started here, so the panel stays in until something else moves it.
            specialSequenceUpdate();
            m_state = STATE_REST;
            break;
        default:
            break;
    }
}

}  // namespace game
