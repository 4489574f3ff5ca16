/*
 * Feeds the leech game's state to its effect as input 0.
 */
#include "main/minigames/LeechGameHud.h"

#include "elem/mud/effects/EffectDriver.h"

namespace game {

LeechGameHud::LeechGameHud(const char* path, twig::CellID cell, bool selectable, bool unused)
    : MenuItemHUD(path, cell, selectable, unused) {}

void LeechGameHud::setstate(int s) {
    m_state = s;
    setInput(0, static_cast<float>(s));
}

void LeechGameHud::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    for (int i = 0; i < kValues; ++i) (*io)[i] = getInput(i);
    // Zero needs no clearing; m_state keeps the number after the input is cleared.
    if (getInput(0) != 0.0f) clearAfterRead(0);
}

}  // namespace game
