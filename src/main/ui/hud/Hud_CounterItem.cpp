/*
 * Draws a count as text at a locator in the item's graph; subclasses reuse renderCount with their
 * own colour.
 */
#include "main/ui/hud/Hud_CounterItem.h"

#include <cstdio>

namespace game {

Hud_CounterItem::Hud_CounterItem(const char* path, twig::CellID cell, bool selectable, bool unused)
    : MenuItemHUD(path, cell, selectable, unused), m_font(hudFont()) {}

// The base reads the inputs before the triggers are cleared.
void Hud_CounterItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(3);
    clearAfterRead(7);
}

void Hud_CounterItem::renderCount(const bent::Color4f& colour) {
    // The font may have loaded after the item was made.
    if (m_font == nullptr) m_font = hudFont();
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_count);
    renderTextAtLocator(text, kLocator, m_font, colour);
}

void Hud_CounterItem::render() { renderCount(bent::Color4f(1.0f, 1.0f, 0.2f, 0.7f)); }

}  // namespace game
