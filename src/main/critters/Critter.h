#pragma once

#include "elem/mud/world/RenderableThing.h"

namespace game {

namespace nav {
struct Cell;
}

// A character of the world. What the shell needs of it so far: where it
// stands, which way its body faces and the navigation cell under it.
class Critter : public mud::RenderableThing {
public:
    Critter() = default;

    Critter* isCritter() override { return this; }
    bent::Vec3f getPos() const override { return position; }
    bent::Quat4f getOrient() const override { return orientation; }
    // The navigation cell it stands on, null on none.
    nav::Cell* findCurrentNavCell() { return navCell; }

    bent::Vec3f position{0.0f, 0.0f, 0.0f};
    bent::Quat4f orientation{0.0f, 0.0f, 0.0f, 1.0f};
    nav::Cell* navCell = nullptr;
};

}  // namespace game
