#include "elem/mud/camera/EffectCamera.h"

#include "elem/mud/world/Sim.h"

namespace mud {

EffectCamera::EffectCamera(bool inEffectGraph) : effectGraph(inEffectGraph) {}

void EffectCamera::warp(const bent::Vec3f& pos, const bent::Quat4f& orientation, Cell* c) {
    eyePos = pos;
    orient = orientation;
    cell = c;
}

void EffectCamera::move(const bent::Vec3f& pos, const bent::Quat4f& orientation) {
    eyePos = pos;
    if (orientLocked == 0) orient = orientation;
}

void EffectCamera::changeRendererCell(twig::CellID id) {
    cell = g_sim != nullptr ? g_sim->getCell(id) : nullptr;
}

}  // namespace mud
