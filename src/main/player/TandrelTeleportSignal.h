#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace game {

// A teleport request of the squad, handed by pointer through the
// simulation's signal slots; the poster owns it.
struct TandrelTeleportSignal {
    bent::Vec3f position;
    bent::Quat4f orientation;
    twig::CellID cell = twig::CellID::INVALID;
    // -1: none.
    int16_t navCell = -1;
    int32_t pending = 0;
};

}  // namespace game
