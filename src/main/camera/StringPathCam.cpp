/*
 * Moves first and aims second: update() glides the position along the camera paths, then the base
 * class turns the view from the place just reached.
 */
#include "main/camera/StringPathCam.h"

#include <cmath>

#include "elem/mud/world/Sim.h"
#include "main/camera/CamNavigationSystem.h"

namespace game {

StringPathCam::StringPathCam(float distance)
    : TandrelCamera(false), stringDistance(std::isfinite(distance) ? distance : 0.0f) {}

mud::Thing* StringPathCam::playerFocus() const {
    return mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
}

void StringPathCam::update(float seconds) {
    CamNavigationSystem* paths = createCamNavSystem();
    mud::Thing* focus = playerFocus();
    if (focus == nullptr) return;
    CamNavigationPath* path = nullptr;
    bent::Vec3f tangent;
    float along = 0.0f, outside = 0.0f;
    const bent::Vec3f onPath =
        paths->mapPointToPath(focus->getPos(), path, tangent, along, outside);
    if (path != nullptr) {
        const bent::Vec3f target = onPath + bent::Vec3f(xOffset, yOffset, zOffset);
        // softMove covers seconds * 6 of what is left: at 1/30 s a gap of 10 shrinks by 2, and
        // from 1/6 s on the target is reached in one step.
        move(softMove(getPos(), target, seconds, kGlideRate), orientation);
    }
    TandrelCamera::update(seconds);
}

}  // namespace game
