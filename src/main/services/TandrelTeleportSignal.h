#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace game {

// A teleport request of one child (the squad's records, the checkpoint's
// saved ones), copied whole; handed by pointer through the simulation's
// signal slots, whose poster owns it. One record serves both: the saved
// form writes the cell and navigation index as two u16 words.
struct TandrelTeleportSignal {
    // The cell id that names no cell.
    static constexpr uint16_t NONE = 0xFFFF;

    bent::Vec3f position{0.0f, 0.0f, 0.0f};
    bent::Quat4f orientation{0.0f, 0.0f, 0.0f, 1.0f};
    twig::CellID cell = twig::CellID{NONE};
    // Navigation-mesh cell index; -1 none.
    int16_t navCell = -1;
    // In a squad record: 1 while it waits to be carried out.
    int32_t pending = 0;
};

}  // namespace game
