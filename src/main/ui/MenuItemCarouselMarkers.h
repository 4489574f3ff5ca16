#pragma once

#include "main/menu/MenuItem.h"

namespace mud {
class Node;
}

namespace game {

// The markers effect of a carousel: its graph animates the ring's turn
// (input 5, see rotate) and holds the nodes "markposn<n>"
// at which the entries stand. Output 1 is 0 while it turns and output 2 is
// 0 while it snaps into place.
class MenuItemCarouselMarkers : public MenuItem {
public:
    MenuItemCarouselMarkers(const char* path, twig::CellID cell, bool selectable)
        : MenuItem(path, cell, selectable, false) {}
    ~MenuItemCarouselMarkers() override = default;

    // In the carousel's sense of the directions (2 turns to the next entry,
    // 3 to the previous one): 3 writes 1, 2 writes -1, 6 (no turn) 0; others
    // leave the input.
    void rotate(MenuItemDirection direction);
    bool isRotating() const { return m_outputs[1] == 0.0f; }
    bool isSnapping() const { return m_outputs[2] == 0.0f; }
    // The named node of its graph, or null.
    mud::Node* getCarouselMarker(const char* name) const;
    // Its graph is gone (never started, ended or unloaded).
    bool unloadFinished() const { return !hasRunningEffect(); }
};

}  // namespace game
