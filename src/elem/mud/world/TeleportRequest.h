#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

// Where the player squad is to be moved, posted by pointer in the
// simulation signals' pending-teleport slot; the squad takes it on its next
// update. The record stays owned by its poster.
struct TeleportRequest {
    bent::Vec3f position;
    bent::Quat4f orientation;
    // Invalid when the poster has no cell.
    twig::CellID cell;
};
