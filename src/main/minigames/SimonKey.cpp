/*
 * Builds the items of the sequence game and gives some of their inputs the form of a pulse,
 * cleared right after the base class has handled them.
 */
#include "main/minigames/SimonKey.h"

namespace game {

const char* SimonKey::path(int arrow) {
    // The order must match the Arrow values, which index this table.
    static const char* const kPaths[kArrows] = {
        "menus/lockpick_minigame/fx_arrowup", "menus/lockpick_minigame/fx_arrowright",
        "menus/lockpick_minigame/fx_arrowdown", "menus/lockpick_minigame/fx_arrowleft"};
    return arrow >= 0 && arrow < kArrows ? kPaths[arrow] : nullptr;
}

SimonKey::SimonKey(int arrow, twig::CellID cell, bool selectable, bool unused)
    : MenuItem(path(arrow), cell, selectable, unused) {}

void SimonKey::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItem::getEffectIOArrayInput(io);
    // Must follow the base call, or the flash would be cleared before it is passed on. Input 6 is
    // left alone because the lit state is held.
    m_inputs[7] = 0.0f;
}

SimonBG::SimonBG(twig::CellID cell, bool selectable, bool unused)
    : MenuItem(kPath, cell, selectable, unused) {}

void SimonBG::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItem::getEffectIOArrayInput(io);
    m_inputs[6] = 0.0f;
    m_inputs[7] = 0.0f;
}

}  // namespace game
