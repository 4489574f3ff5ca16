/*
 * Moves a camera along a navigation path to keep up with the player's thing, and turns it toward a
 * point shifted along the path from that thing. Each update maps the thing onto a path, smooths
 * how far it faces along it, steers a distance on the path toward a goal distance, and turns the
 * result back into a point. Path speed and smoothed facing carry over between updates. A camera
 * locked to one path picks it on its first update with a player.
 */
#include "main/camera/PathCamera.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingTree.h"
#include "main/camera/ArrivalSteering.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

namespace {

// What the ground probe hits: the level and platforms.

}  // namespace

PathCamera::PathCamera(const char*, bool lock)
    : TandrelCamera(false),
      lockedPath(nullptr),
      maxPathSpeed(20.0f),
      maxPathAccel(20.0f),
      pathSpeed(0.0f),
      facingAlong(0.0f),
      needFirstUpdate(true),
      lockToOnePath(lock),
      m_lockedGeneration(0) {}

mud::Thing* PathCamera::playerFocus() const {
    return mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
}

CamNavigationPath* PathCamera::getLockedPath() const {
    if (lockedPath == nullptr || gCamNavSystem == nullptr) return nullptr;
    // The locked path is a plain pointer into the navigation system, used only while the
    // generation matches the one noted at locking. After a change the null result makes
    // updateTargetPoint() search again on every update.
    return gCamNavSystem->generation() == m_lockedGeneration ? lockedPath : nullptr;
}

void PathCamera::firstUpdate() {
    if (!lockToOnePath) return;
    mud::Thing* focus = playerFocus();
    if (focus == nullptr) return;
    CamNavigationSystem* paths = createCamNavSystem();
    bent::Vec3f tangent;
    float along = 0.0f, outside = 0.0f;
    CamNavigationPath* found = nullptr;
    paths->mapPointToPath(focus->getPos(), found, tangent, along, outside);
    lockedPath = found;
    m_lockedGeneration = paths->generation();
}

// The caller must have checked that g_sim and the player's thing exist, as update() does.
bent::Vec3f PathCamera::updateTargetPoint(CamNavigationPath*& path, bent::Vec3f& tangent,
                                          float& pathDistance, float& outside) {
    mud::CameraTargetInfo info;
    playerFocus()->getCameraTargetInfo(&info);
    bent::Vec3f t = info.position;
    // Drops the point to the ground below it, so height above the ground does not sway the
    // mapping. hit.time is the fraction of the probe travelled: 0.25 lowers the point by a quarter
    // of kGroundProbe. With no hit the point stays where it is.
    if (mud::g_sim->thingTree != nullptr) {
        mud::SimCollisionResult hit;
        const bent::Vec3f below = t + bent::Vec3f(0, 0, -kGroundProbe);
        if (mud::g_sim->thingTree->collideSegment(this, t, below, TryMoveInfo::kSolidMask, &hit))
            t.z += hit.time * -kGroundProbe;
    }
    if (CamNavigationPath* locked = getLockedPath()) {
        path = locked;
        return locked->mapPointToPath(t, tangent, pathDistance, outside);
    }
    return createCamNavSystem()->mapPointToPath(t, path, tangent, pathDistance, outside);
}

void PathCamera::update(float seconds) {
    if (seconds == 0.0f) return;
    if (mud::g_sim == nullptr) return;
    if (mud::g_sim->signals != nullptr)
        mud::g_sim->signals->pausePlayerInput = static_cast<uint32_t>(freezePlayer);
    mud::Thing* focus = playerFocus();
    // Nothing to follow before the squad exists.
    if (focus == nullptr) return;
    // Comes after the focus check, so the choice of a path to lock waits until there is a player
    // to map.
    if (needFirstUpdate) {
        firstUpdate();
        needFirstUpdate = false;
    }
    CamNavigationPath* path = nullptr;
    bent::Vec3f tangent(0, 0, 0);
    float playerDistance = 0.0f, outside = 0.0f;
    updateTargetPoint(path, tangent, playerDistance, outside);
    const bent::Vec3f facing = focus->getOrient().transformYAxis();
    // Closes the share kFacingShare of the gap on each update, whatever its length. Facing along
    // the path tends toward 1 and facing against it toward -1, so the camera's lead swings over
    // gradually when the player turns round.
    facingAlong += (bent::dot(tangent, facing) - facingAlong) * kFacingShare;

    const bent::Vec3f offset(xOffset, yOffset, zOffset);
    // Without a path the camera stays here and only turns.
    bent::Vec3f p = position;
    if (path != nullptr) {
        // At player distance 10 with an offset of 4, a facing of 0.5 gives 12 and one of -0.5
        // gives 8. The clamp then keeps the goal between the two ends of the path.
        float goal = playerDistance + facingAlong * offsetAlongPath;
        goal = goal < 0.0f ? 0.0f : goal > path->totalLength ? path->totalLength : goal;
        bent::Vec3f unused;
        float cur = 0.0f, curOutside = 0.0f;
        // The camera stands off the path by offset, so that is taken away before mapping and added
        // back afterwards. Mapping afresh each time also finds its place when the path has
        // changed.
        path->mapPointToPath(position - offset, unused, cur, curOutside);
        const float a =
            arrivalAccel(goal, cur, pathSpeed, kSlowDistance, maxPathSpeed, maxPathAccel, seconds);
        pathSpeed += a * seconds;
        // The speed is signed: below zero it runs toward the start of the path, so both ends are
        // limited.
        pathSpeed = pathSpeed < -maxPathSpeed  ? -maxPathSpeed
                    : pathSpeed > maxPathSpeed ? maxPathSpeed
                                               : pathSpeed;
        // From 10 at speed 10, an update of 0.05 s leads to 10.5; with the goal at 10.3 the step
        // is cut to 10.3 and the speed cleared, so the camera does not swing past and back.
        float nextDistance = cur + pathSpeed * seconds;
        // A step that reaches or passes the goal stops on it.
        if ((cur >= goal && goal >= nextDistance) || (cur <= goal && goal <= nextDistance)) {
            nextDistance = goal;
            pathSpeed = 0.0f;
        }
        p = path->mapPathDistanceToPoint(nextDistance) + offset;
    }
    mud::CameraTargetInfo info;
    focus->getCameraTargetInfo(&info);
    // Shifts the aim by the same lead as the goal distance, but from the target point itself, not
    // from the ground below it.
    const bent::Vec3f target = info.position + tangent * (facingAlong * offsetAlongPath);
    // Taken from the new position p, so the view fits where the camera is about to be. Within 0.1
    // units of the target the old orientation stays.
    const bent::Vec3f d = target - p;
    // Too close to the target no direction can be formed: keep the view.
    const bent::Quat4f q = d.lengthSquared() > 0.01f ? mud::coords::orient(d, 0.0f) : orientation;
    move(p, q);
    keepFinitePose();
}

}  // namespace game
