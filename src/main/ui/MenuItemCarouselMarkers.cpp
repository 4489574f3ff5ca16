/*
 * Drives the carousel's markers graph through input 5 and finds its nodes by name. The input holds
 * its value until the next rotate with a handled direction.
 */
#include "main/ui/MenuItemCarouselMarkers.h"

#include "elem/mud/effects/EffectGraph.h"

namespace game {

void MenuItemCarouselMarkers::rotate(MenuItemDirection direction) {
    switch (direction) {
        case MENUITEM_FORWARD_2:
            m_inputs[5] = 1.0f;
            break;
        case MENUITEM_BACK_2:
            m_inputs[5] = -1.0f;
            break;
        case MENUITEM_IN_PLACE:
            m_inputs[5] = 0.0f;
            break;
        default:
            break;
    }
}

mud::Node* MenuItemCarouselMarkers::getCarouselMarker(const char* name) const {
    // The graph is fetched anew on each call, so none is remembered past its end.
    const mud::EffectGraph* graph = m_effect.getNodeGraph();
    return graph != nullptr && name != nullptr ? graph->getNodeByName(name) : nullptr;
}

}  // namespace game
