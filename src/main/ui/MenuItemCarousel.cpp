/*
 * Keeps the last origin given to a carousel item, moving the effect at once if there is one and
 * handing the same origin out later.
 */
#include "main/ui/MenuItemCarousel.h"

namespace game {

MenuItemCarousel::MenuItemCarousel(const char* path, twig::CellID cell, bool active,
                                   bool selectable)
    : MenuItem(path, cell, selectable, false) {
    if (!active) deactivate(0);
}

void MenuItemCarousel::setOrigin(const bent::Mat4f& origin) {
    m_origin = origin;
    m_placed = true;
    if (!m_effect.empty()) m_effect.setEffectOrigin(origin);
}

// Before the first setOrigin the caller's matrix is left as it was.
void MenuItemCarousel::getEffectOrigin(bent::Mat4f* origin) const {
    if (m_placed) *origin = m_origin;
}

}  // namespace game
