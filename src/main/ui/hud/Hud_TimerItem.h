#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The mission clock's item: inputs 6, 7 and 8 the minutes, tens and units
// of seconds; input 9 holds the clock (1) or lets it run (0).
//
// Settled here: setTime clamps to 0..5999 (99:59) before splitting, so no
// digit is negative and no value overflows.
class Hud_TimerItem : public MenuItemHUD {
public:
    static constexpr int kMaxSeconds = 5999;

    using MenuItemHUD::MenuItemHUD;
    void setTime(int seconds);
    void pause(bool hold) { m_inputs[9] = hold ? 1.0f : 0.0f; }
    bool isHeld() const { return m_inputs[9] != 0.0f; }

private:
    int m_unused = 0;
};

}  // namespace game
