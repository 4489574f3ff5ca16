/*
 * Splits a clamped second count into clock digits, so 754 gives 12 minutes, 3 tens and 4.
 */
#include "main/ui/hud/Hud_TimerItem.h"

namespace game {

void Hud_TimerItem::setTime(int seconds) {
    const int s = seconds < 0 ? 0 : (seconds > kMaxSeconds ? kMaxSeconds : seconds);
    m_inputs[6] = static_cast<float>(s / 60);
    m_inputs[7] = static_cast<float>((s % 60) / 10);
    m_inputs[8] = static_cast<float>(s % 60 % 10);
}

}  // namespace game
