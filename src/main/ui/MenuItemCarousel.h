#pragma once

#include "elem/bent/math/Mat4f.h"
#include "main/menu/MenuItem.h"

namespace game {

// The number of a marker of a carousel's markers effect: marker n is its node
// "markposn<n>". 1 to 5 are the ring's visible places (3 the current entry,
// 2 and 4 beside it, 1 and 5 the next out), 6 and 7 the two fixed items; 0
// an entry that is placed but keeps its own alpha; -1 no marker.
typedef int CarouselAnimMarker;

constexpr CarouselAnimMarker kCarouselNoMarker = -1;
constexpr CarouselAnimMarker kCarouselPlaced = 0;
constexpr CarouselAnimMarker kCarouselCurrent = 3;
constexpr CarouselAnimMarker kCarouselFixedA = 6;
constexpr CarouselAnimMarker kCarouselFixedB = 7;

// One item of a carousel: an effect item placed every frame at a marker of
// the carousel's markers effect.
class MenuItemCarousel : public MenuItem {
public:
    // Deactivated (controller 0) when not active.
    MenuItemCarousel(const char* path, twig::CellID cell, bool active, bool selectable);
    ~MenuItemCarousel() override = default;

    // Moves the effect origin; kept, so a graph that starts later stands
    // there too.
    void setOrigin(const bent::Mat4f& origin);
    void getEffectOrigin(bent::Mat4f* origin) const override;

    CarouselAnimMarker marker = kCarouselNoMarker;

private:
    bool m_placed = false;
    bent::Mat4f m_origin;
};

}  // namespace game
