/*
 * Runs a camera that is placed from outside by move and, while followPlayer is set, turns itself
 * toward the player. Following makes the player the focus and leaves the orientation to update
 * instead of move. The pause request is rewritten on each update, so clearing freezePlayer takes
 * effect at the next one.
 */
#include "elem/mud/camera/EffectCamera.h"

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"

namespace mud {

EffectCamera::EffectCamera(bool warpWithin)
    : freezePlayer(1), followPlayer(0), warpWithinCell(warpWithin) {}

Thing* EffectCamera::getFocus() const {
    return followPlayer != 0 && g_sim != nullptr ? g_sim->playerThing : nullptr;
}

void EffectCamera::update(float) {
    if (g_sim != nullptr && g_sim->signals != nullptr)
        g_sim->signals->pausePlayerInput = static_cast<uint32_t>(freezePlayer);
    if (followPlayer != 0) lookAtPlayer(bent::Vec3f());
    keepFinitePose();
}

void EffectCamera::lookAtPlayer(const bent::Vec3f& offset) {
    if (g_sim == nullptr || g_sim->playerThing == nullptr) return;
    CameraTargetInfo info;
    g_sim->playerThing->getCameraTargetInfo(&info);
    // Measured from the cell position, not from position; when too close, the last orientation
    // stays.
    const bent::Vec3f d = info.position + offset - getCellPosition();
    // Closer than 0.1 no direction can be formed.
    if (d.lengthSquared() > 0.01f) orientation = coords::orient(d.normalized(), 0.0f);
}

void EffectCamera::move(const bent::Vec3f& pos, const bent::Quat4f& q) {
    if (warpWithinCell)
        warpCellPosition(pos, getThingCell());
    else
        moveCellPosition(pos);
    // position takes pos whichever way the cell position was set; the bounds follow the cell
    // position, so they come last.
    position = pos;
    if (followPlayer == 0) orientation = q;
    updateBounds();
}

void EffectCamera::changeRendererCell(twig::CellID id) {
    Cell* cell = g_sim != nullptr && id != twig::CellID::INVALID ? g_sim->getCell(id) : nullptr;
    warpCellPosition(getCellPosition(), cell);
}

}  // namespace mud
