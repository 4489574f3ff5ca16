/*
 * Feeds a clamped level to the bar's graph and keeps its transform for later starts.
 */
#include "main/ui/MenuOptionBarItem.h"

#include "elem/bent/math/Mat4f.h"

namespace game {

void MenuOptionBarItem::setIgs(int level) {
    // A level of 130 is stored as 100, and -5 as 0.
    const int v = level < 0 ? 0 : (level > 100 ? 100 : level);
    m_barLevel = static_cast<float>(v);
    m_inputs[6] = m_barLevel;
}

void MenuOptionBarItem::setPosition(const bent::Mat4f* transform) {
    if (transform == nullptr) return;
    m_position = *transform;
    m_placed = true;
    if (!m_effect.empty()) m_effect.setEffectOrigin(*transform);
}

// Until setPosition is given a transform, the caller's origin stands.
void MenuOptionBarItem::getEffectOrigin(bent::Mat4f* origin) const {
    if (m_placed) *origin = m_position;
}

}  // namespace game
