/*
 * Sets up the background's font, with the default font standing in for a missing resource, and
 * zeroes the one-shot inputs after the base call has passed them on.
 */
#include "main/minigames/DDRBGItem.h"

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/TextDrawing.h"

namespace game {

DDRBGItem::DDRBGItem(twig::CellID cell, bool selectable, bool unused)
    : MenuItem(kPath, cell, selectable, unused) {
    m_font = mud::findResource<twig::FontResource>(kFont);
    if (m_font == nullptr) m_font = mud::ui::getDefaultFont();
}

void DDRBGItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItem::getEffectIOArrayInput(io);
    m_inputs[3] = 0.0f;
    m_inputs[7] = 0.0f;
    m_inputs[8] = 0.0f;
}

}  // namespace game
