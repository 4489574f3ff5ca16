#pragma once

#include <cstdint>

#include "elem/mud/camera/Camera.h"
#include "elem/resdata/CellSet.h"

namespace mud {

class Cell;

// A camera placed by a node graph (a level's or an effect's).
class EffectCamera : public Camera {
public:
    explicit EffectCamera(bool inEffectGraph);

    // Places the camera at once.
    void warp(const bent::Vec3f& pos, const bent::Quat4f& orientation, Cell* cell);
    // The orientation stays while orientLocked is set.
    void move(const bent::Vec3f& pos, const bent::Quat4f& orientation);
    // None for the invalid ID or without a simulation.
    void changeRendererCell(twig::CellID id);

    bool effectGraph;
    uint32_t orientLocked = 0;
    Cell* cell = nullptr;
    uint32_t freezePlayer = 0;
    uint32_t followPlayer = 0;
    // Degrees.
    float fov = 60.0f;
};

}  // namespace mud
