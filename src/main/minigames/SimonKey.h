#pragma once

#include "main/menu/MenuItem.h"

namespace game {

// The sequence game's arrow keys and its screen, each one effect graph.
//   key input 6: 1.0 lit, 0.0 dark (held until changed)
//   key input 7: 1.0 the player's arrow was taken by this key (acts once)
//   screen input 6: 1.0 a sequence was repeated (acts once)
//   screen input 7: the new level number 1..3 (acts once)
// An input that acts once goes back to 0 after each pass to the graph.
class SimonKey : public MenuItem {
public:
    enum Arrow { ARROW_UP = 0, ARROW_RIGHT = 1, ARROW_DOWN = 2, ARROW_LEFT = 3 };
    static constexpr int kArrows = 4;

    SimonKey(int arrow, twig::CellID cell, bool selectable, bool unused);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    // The key graph of an arrow 0..3, null for another.
    static const char* path(int arrow);

    void setLit(bool lit) { setInput(6, lit ? 1.0f : 0.0f); }
    bool isLit() const { return getInput(6) == 1.0f; }
    void flash() { setInput(7, 1.0f); }
};

class SimonBG : public MenuItem {
public:
    static constexpr const char* kPath = "menus/lockpick_minigame/fx_gamescreen";

    SimonBG(twig::CellID cell, bool selectable, bool unused);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
};

}  // namespace game
