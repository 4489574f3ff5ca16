#pragma once

#include "elem/bent/math/Mat4f.h"
#include "main/menu/MenuItemHUD.h"

namespace game {

// One option bar of the pause menu's options page: a small effect item whose
// graph shows the bar level (0 to 100) through input 6, placed at a locator
// of the pause menu's graph by moving its effect origin.
class MenuOptionBarItem : public MenuItemHUD {
public:
    MenuOptionBarItem(const char* path, twig::CellID cell, bool selectable, bool unused)
        : MenuItemHUD(path, cell, selectable, unused) {}
    ~MenuOptionBarItem() override = default;

    // The bar is placed by its owner, never by itself.
    void update() override {}

    // Clamped to 0..100 (a value that is not a number gives 0).
    void setIgs(int level);
    int getIgs() const { return static_cast<int>(m_barLevel); }
    // Moves the effect origin; kept, so a graph that starts later stands
    // there too. Null leaves it.
    void setPosition(const bent::Mat4f* transform);
    void getEffectOrigin(bent::Mat4f* origin) const override;

private:
    float m_barLevel = 0.0f;
    bool m_placed = false;
    bent::Mat4f m_position;
};

}  // namespace game
