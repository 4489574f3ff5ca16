/*
 * Keeps a third-person camera on a focus thing. An update first takes teleport signals, settles
 * the lock-on and, without a lock, reads the pad; updateAutoCamera then moves desiredPosition, and
 * the current mode may swing it round the target to a new heading. desiredPosition is only the
 * wish: updatePosition casts rays from the target and derives position from it, and
 * updateOrientation aims from there, so it must come after. The turning modes share turnRate and
 * manualHeading. While it is its stack's active camera, it also answers collision queries as an
 * obstacle.
 */
#include "main/camera/PlayerCamera.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/camera/ArrivalSteering.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/critters/SmartDamper.h"
#include "main/critters/Species.h"
#include "main/services/TandrelTeleportSignal.h"

namespace game {

int g_hidePlayerCameraFocus = 0;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = kPi / 180.0f;
// Below this a direction cannot be formed.
constexpr float kEpsilon = 1e-4f;
// How much of the frame's half height the focus's head may use.
constexpr float kHeadMargin = 0.85f;
// How fast a raised view settles back (per second).
constexpr float kHeadLiftEase = 3.0f;
// Closer than this to where it settles, the view is there (metres).
constexpr float kHeadLiftRest = 0.005f;
// Surface flags of the camera as an obstacle.
constexpr uint32_t kObstacleSurface = 0x8011;

// A NaN fails both comparisons and comes back unchanged, so callers that may hold one test for it
// first.
float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// A stick axis in [-1, 1]; NaN reads as centred.
float stickAxis(float v) {
    if (!(v == v)) return 0.0f;
    return clampf(v, -1.0f, 1.0f);
}

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float length(const bent::Vec3f& v) { return std::sqrt(v.lengthSquared()); }

// A step toward e by turn rate x seconds (degrees), not past it.
float turnStep(float turnRate, float seconds, float e, float s) {
    // e is the angle left in radians and s its sign. At 90 degrees per second and 1/60 s the step
    // is 1.5 degrees, cut to 1 if only 1 is left. A rate still running against s is not cut, so
    // the view can swing on until the rate has turned round.
    float step = turnRate * kDegToRad * seconds;
    if ((s > 0.0f && step > e) || (s < 0.0f && step < e)) step = e;
    return step;
}

// The free fraction of the segment, with the normal and thing of a hit.
float rayCast(const PlayerCamera* camera, const bent::Vec3f& from, const bent::Vec3f& to,
              bent::Vec3f& normal, mud::Thing*& hit) {
    // Reset first, so that after a miss the caller reads a zero normal and no thing.
    normal = bent::Vec3f();
    hit = nullptr;
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return 1.0f;
    mud::SimCollisionResult r;
    if (!mud::g_sim->thingTree->collideSegment(camera, from, to, PlayerCamera::kCollisionMask, &r))
        return 1.0f;
    normal = r.normal;
    hit = r.thing;
    // A hit at an unusable time counts as one right at the start, the most cautious answer:
    // nothing of the segment is free.
    return std::isfinite(r.time) ? clampf(r.time, 0.0f, 1.0f) : 0.0f;
}

float rayCast(const PlayerCamera* camera, const bent::Vec3f& from, const bent::Vec3f& to) {
    bent::Vec3f n;
    mud::Thing* hit;
    return rayCast(camera, from, to, n, hit);
}

// A push away from walls near P, stronger the closer and the faster.
bent::Vec3f wallAvoidanceAcceleration(const PlayerCamera* camera, const bent::Vec3f& p,
                                      const bent::Vec3f& v) {
    PlayerCameraTuning& t = playerCameraTuning();
    const bent::Vec3f half(t.wallBoxX.get(), t.wallBoxY.get(), t.wallBoxZ.get());
    const float size2 = half.lengthSquared();
    // Written as a negated test so that a NaN size is turned away along with a box too small to
    // divide by.
    if (!(size2 > kEpsilon * kEpsilon) || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr)
        return bent::Vec3f();
    mud::SimCollisionResult r;
    r.queryFlags = twig::TwigCollisionResult::kAverageContacts;
    if (!mud::g_sim->thingTree->collideBox(camera, bent::BoundingBox(p - half, p + half),
                                           PlayerCamera::kCollisionMask, &r))
        return bent::Vec3f();
    if (!finite(r.point) || !finite(r.normal)) return bent::Vec3f();
    // Falls from 1 at the camera to 0 with the square of the distance. For a half size of (1, 1,
    // 1), size2 is 3: a contact 0.5 away gives 1 - 2 * 0.25 / 3 = 0.83, and beyond about 1.22
    // there is no push.
    const float depth = clampf(1.0f - 2.0f * (p - r.point).lengthSquared() / size2, 0.0f, 1.0f);
    // The speed factor reaches 1 at half the top speed: with a maximum of 10, a speed of 2.5 gives
    // 0.5 and 5 or more gives 1. A camera at rest is not pushed at all.
    const float maxSpeed = t.maxSpeed.get();
    // A speed limit of 0 allows no movement, and so no push.
    const float speed =
        maxSpeed > 0.0f ? std::fmin(1.0f, 2.0f * std::fmin(1.0f, length(v) / maxSpeed)) : 0.0f;
    return r.normal * (depth * speed * t.maxAccel.get());
}

// The pull toward the goal behind and above the target, on the camera's
// current bearing.
bent::Vec3f playerProximityAcceleration(const bent::Vec3f& target, const bent::Vec3f& p,
                                        const bent::Vec3f& v, float seconds) {
    PlayerCameraTuning& t = playerCameraTuning();
    // The frame is built from the flat line from camera to target, so the goal lies on the side
    // where the camera already is: the pull corrects distance and height without swinging it
    // round. Straight above or below the target, the velocity gives the bearing instead.
    bent::Vec3f d = target - p;
    d.z = 0.0f;
    const bent::Vec3f vFlat(v.x, v.y, 0.0f);
    bent::Quat4f frame;
    if (d.lengthSquared() > 0.0f)
        frame = mud::coords::orient(d.normalized(), 0.0f);
    else if (vFlat.lengthSquared() > 0.0f)
        frame = mud::coords::orient(vFlat.normalized(), 0.0f);
    bent::Vec3f offset;
    frame.transform(bent::Vec3f(0.0f, t.playerOffsetY.get(), t.playerOffsetZ.get()), &offset);
    const bent::Vec3f goal = target + offset;
    const float instamove = t.instamove().get();
    const float deadZone = t.minDistTilMove().get();
    // Holds only when the camera is at least as far from the target as the offset is long, and
    // outside the dead zone. With an offset of length 5 and the camera 4 away, 25 - 16 is
    // positive, so a player walking up to a resting camera does not push it back.
    const bool mustMove = offset.lengthSquared() - (target - p).lengthSquared() <= 0.0f &&
                          length(p - goal) > deadZone;
    // A camera that still moves goes on to arrivalAccel even inside the dead zone, so that it is
    // steered to the goal and not left drifting. A non-zero instamove skips the rest state.
    if (instamove == 0.0f && !mustMove && v.lengthSquared() == 0.0f) return bent::Vec3f();
    return arrivalAccel(goal, p, v, t.slowDist.get(), t.maxSpeed.get(), t.maxAccel.get(), seconds);
}

}  // namespace

PlayerCamera::PlayerCamera()
    : distance(0.0f),
      radialSpeed(0.0f),
      turnRate(0.0f),
      manualHeading(0.0f),
      resetHeading(0.0f),
      lookOffset(0.0f, 0.0f, -0.5f),
      headLift(0.0f),
      autoResetCountdown(0),
      autoResetSwitch(0),
      targetLowered(0),
      mode(MODE_AUTO),
      explicitLock(0),
      occludedRuns(0),
      solverGuard(0),
      m_lockOnLocator(nullptr) {
    PlayerCameraTuning& t = playerCameraTuning();
    fov = 80.0f;
    distance = -t.playerOffsetY.get();
    // These three are copies for the arrival in updatePosition; changing the tuning variables
    // later does not by itself alter them.
    radialMaxSpeed = t.radialMaxSpeed.get();
    radialMaxAccel = t.radialMaxAccel.get();
    radialSlowDist = t.radialSlowDist.get();
    updateBounds();
    keepFinitePose();
    resetPosition();
    g_hidePlayerCameraFocus = 0;
}

PlayerCamera::~PlayerCamera() { deactivate(); }

mud::LocatorNode* PlayerCamera::getLockOnLocator() const {
    // The locator is held by a plain pointer and its graph's handle vouches for it: once the
    // handle is empty the pointer must not be followed. A locator without a graph therefore counts
    // as no lock.
    return m_lockOnGraph ? m_lockOnLocator : nullptr;
}

void PlayerCamera::setFocus(mud::Thing* thing) {
    // Compared before the assignment; setting the same focus again must not make the view jump.
    const bool changed = thing != focus.get();
    focus = thing;
    if (changed) resetPosition();
}

// An explicit lock is exempt from the range and defeat tests of keepLockOn and lasts until it is
// ended, replaced or its target is gone. A null thing still sets the flag, which the next full
// update clears.
void PlayerCamera::lockOnThing(mud::Thing* thing) {
    lockOn = thing;
    m_lockOnLocator = nullptr;
    m_lockOnGraph = nullptr;
    explicitLock = 1;
}

// A lock on a thing stays in place and takes precedence in updateLockOnCamera; the locator serves
// once that lock is gone.
void PlayerCamera::lockOnLocator(mud::LocatorNode* locator) {
    m_lockOnLocator = locator;
    m_lockOnGraph = locator != nullptr ? locator->graph : nullptr;
}

void PlayerCamera::endLockOn() {
    lockOn = nullptr;
    m_lockOnLocator = nullptr;
    m_lockOnGraph = nullptr;
    explicitLock = 0;
}

void PlayerCamera::onMessage(const mud::Message& message) {
    if (message.type != CameraLockOnMessage::kType) return;
    mud::Thing* target = message.as<CameraLockOnMessage>().target;
    if (target == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return;
    // Only a thing the tree holds: the pointer is not trusted before that.
    const float huge = 1e30f;
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(
        bent::BoundingBox(bent::Vec3f(-huge, -huge, -huge), bent::Vec3f(huge, huge, huge)), found);
    for (unsigned i = 0; i < found.size(); ++i)
        if (found[i] == target) {
            lockOnThing(target);
            return;
        }
}

void PlayerCamera::resetPosition() {
    mud::Thing* f = focus.get();
    if (f == nullptr) return;
    mud::CameraTargetInfo info;
    f->getCameraTargetInfo(&info);
    resetToOrient(info.orientation);
}

// Cuts to the player offset turned by q, with no easing. It does nothing while the focus has no
// cell or its target position is not finite, so the old pose stays.
void PlayerCamera::resetToOrient(const bent::Quat4f& q) {
    mud::Thing* f = focus.get();
    if (f == nullptr || f->getThingCell() == nullptr) return;
    mud::CameraTargetInfo info;
    f->getCameraTargetInfo(&info);
    if (!finite(info.position)) return;
    PlayerCameraTuning& t = playerCameraTuning();
    const float offsetY = t.playerOffsetY.get();
    bent::Vec3f offset;
    q.transform(bent::Vec3f(0.0f, offsetY, t.playerOffsetZ.get()), &offset);
    desiredPosition = info.position + offset;
    distance = -offsetY;
    radialSpeed = 0.0f;
    updatePosition(desiredPosition, info, mud::g_secondsPerUpdateTick);
    // The chase speed belongs to the old place; kept, it would carry the camera off its new spot
    // in the next updateAutoCamera.
    velocity = bent::Vec3f();
    updateOrientation(info.position, 0.0f, true);
    keepFinitePose();
}

// With check, a turn of more than 90 degrees becomes a cut behind the focus and heading goes
// unused. The difference is wrapped first: from -170 to 170 degrees is 340, which wraps to -20, so
// the camera turns.
void PlayerCamera::startCameraReset(float heading, bool check) {
    if (check &&
        std::fabs(Critter::wrapToAbsPi(heading - mud::coords::heading(orientation))) > kPi * 0.5f) {
        resetPosition();
        return;
    }
    resetHeading = heading;
    mode = MODE_RESET;
}

void PlayerCamera::update(float seconds) {
    targetLowered = 0;
    mud::Thing* f = focus.get();
    if (f == nullptr || f->getThingCell() == nullptr) return;
    // With zero seconds the time-based steps stand still, but the position is still solved against
    // the walls.
    if (!std::isfinite(seconds)) seconds = 0.0f;
    mud::SimSignals* signals = mud::g_sim != nullptr ? mud::g_sim->signals : nullptr;
    if (signals != nullptr) {
        signals->pausePlayerInput = 0;
        if (signals->playerTeleport != nullptr) {
            // Cleared as it is taken, so one teleport causes one reset.
            signals->playerTeleport = nullptr;
            resetPosition();
        }
    }
    mud::CameraTargetInfo info;
    f->getCameraTargetInfo(&info);
    const bent::Vec3f target = info.position;
    if (!finite(target)) return;
    if (signals != nullptr && signals->cameraTeleport != nullptr) {
        const TandrelTeleportSignal* teleport = signals->cameraTeleport;
        signals->cameraTeleport = nullptr;
        // An unknown cell keeps the current one; the solver walks the
        // portals from the focus anyway.
        if (mud::Cell* cell = mud::g_sim->getCell(teleport->cell)) setThingCell(cell);
        // The teleport solve does not end the update: the modes below run in the same tick,
        // starting from this new desiredPosition.
        if (finite(teleport->position)) desiredPosition = teleport->position;
        updatePosition(desiredPosition, info, seconds);
        updateOrientation(target, seconds, true);
    }
    // Set only now: the reset and teleport solves above run with 0, so there only a hit on a
    // downward-facing surface takes the ceiling branch of updatePosition.
    targetLowered = static_cast<int32_t>(info.lowered);

    // A lock whose target died is no longer an explicit one (so a later
    // automatic lock is dropped by range and defeat again).
    if (explicitLock != 0 && !lockOn) explicitLock = 0;
    if (m_lockOnLocator != nullptr && !m_lockOnGraph) m_lockOnLocator = nullptr;
    keepLockOn(target);
    // Runs right after keepLockOn, so when one critter is dropped the next in range takes over in
    // the same tick.
    if (!lockOn && getLockOnLocator() == nullptr) acquireLockOn(target);

    if (lockOn || getLockOnLocator() != nullptr) {
        mode = MODE_LOCK_ON;
    } else {
        // Leaving a lock goes through manual mode so that the remaining turnRate runs out
        // smoothly: with the stick centred, handleInput passes on to the rotate-to-stop mode,
        // which ends in auto.
        if (mode == MODE_LOCK_ON) mode = MODE_MANUAL;
        if (bent::ControllerState* pad = getGameController()) handleInput(info, seconds, *pad);
    }
    // Runs in every mode and before the handlers, which then turn the moved desiredPosition but
    // keep its distance and height.
    updateAutoCamera(info, seconds);
    switch (mode) {
        case MODE_MANUAL:
            updateManualRotation(info, seconds);
            break;
        case MODE_RESET:
            updateResetCamera(info, seconds);
            break;
        case MODE_ROTATE_TO_STOP:
            updateRotateToStop(info, seconds);
            break;
        case MODE_LOCK_ON:
            updateLockOnCamera(info, seconds);
            break;
        default:
            turnRate = 0.0f;
            updatePosition(desiredPosition, info, seconds);
            updateOrientation(target, seconds, false);
            break;
    }
    keepFinitePose();
}

namespace {

// A critter without a species gets 0, and since acquireLockOn asks for a distance below the range,
// it is never picked.
float lockOnRange(const Critter* c) {
    return c->species != nullptr ? mud::checkedFloat(c->species->lockOnDistance, 0.0f, 0.0f, 1e6f)
                                 : 0.0f;
}

float horizontalDistance(const bent::Vec3f& a, const bent::Vec3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void PlayerCamera::keepLockOn(const bent::Vec3f& target) {
    mud::Thing* thing = lockOn.get();
    if (thing == nullptr || explicitLock != 0) return;
    // Acquired before the focus changed to it.
    if (thing == focus.get()) {
        lockOn = nullptr;
        return;
    }
    Critter* c = thing->isCritter();
    if (c == nullptr) return;
    // Height is left out here and in acquireLockOn, so a critter on a ledge above is judged by its
    // flat distance alone.
    if (horizontalDistance(c->getPos(), target) > lockOnRange(c) || c->defeated != 0)
        lockOn = nullptr;
}

void PlayerCamera::acquireLockOn(const bent::Vec3f& target) {
    Critter* best = nullptr;
    float bestDistance = 0.0f;
    // The focus stands on the target point: locked on itself the camera
    // would hold its heading for good and never read the pad.
    const mud::Thing* self = focus.get();
    for (Critter* c : Critter::getCritterList()) {
        if (c == nullptr || c == self || c->defeated != 0) continue;
        const float d = horizontalDistance(c->getPos(), target);
        // The negated test also skips a critter whose distance is NaN, which would otherwise
        // become best and win every later comparison.
        if (!(d < lockOnRange(c))) continue;
        if (best == nullptr || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    if (best != nullptr) lockOn = best;
}

void PlayerCamera::handleInput(const mud::CameraTargetInfo&, float seconds,
                               bent::ControllerState& pad) {
    bool request =
        buttonPressed(&pad, BUTTON_CAMERA_RESET) || buttonPressed(&pad, BUTTON_CAMERA_RESET2);
    if (!request) {
        // Stops at -1: it only has to pass 0 once.
        if (autoResetCountdown >= 0) --autoResetCountdown;
        // The countdown runs in calls, not seconds, and stands still during a lock-on, when
        // handleInput is not called. Stick movement sets it back to AUTO_RESET_TIME.
        request = autoResetCountdown == 0 && autoResetSwitch != 0;
    }
    mud::Thing* f = focus.get();
    if (request && f != nullptr) {
        const float h = mud::coords::heading(f->getOrient());
        // Same rule as startCameraReset with check: over 90 degrees the view cuts behind the
        // focus, otherwise it turns there.
        if (std::fabs(Critter::wrapToAbsPi(h - mud::coords::heading(orientation))) > kPi * 0.5f) {
            resetPosition();
        } else {
            resetHeading = h;
            mode = MODE_RESET;
        }
    }
    // A reset under way is finished before the stick counts again.
    if (mode == MODE_RESET) return;
    const float x = stickAxis(pad.cStick.x), y = stickAxis(pad.cStick.y);
    const float r2 = x * x + y * y;
    // Letting go is judged by the whole deflection: x and y of 0.1 give 0.02, under 0.0225, and
    // the turn starts to run out. A stick held only up or down keeps manual mode without turning.
    if (mode == MODE_MANUAL && r2 < 0.15f * 0.15f) {
        mode = MODE_ROTATE_TO_STOP;
        return;
    }
    if (r2 == 0.0f) return;
    PlayerCameraTuning& t = playerCameraTuning();
    autoResetCountdown = AUTO_RESET_TIME;
    if (mode != MODE_MANUAL) {
        // Coming from another mode, a leftover rate would add to the first push of the stick.
        turnRate = 0.0f;
        mode = MODE_MANUAL;
    }
    const float limit = std::fabs(t.stickSpeed.get());
    // The stick changes the turn rate, not the heading, so the swing builds up to stickSpeed. The
    // heading is then counted from where the camera really looks, not from the last manualHeading.
    turnRate = clampf(turnRate + x * t.stickAccel.get() * seconds, -limit, limit);
    manualHeading =
        Critter::wrapToAbsPi(mud::coords::heading(orientation) + turnRate * kDegToRad * seconds);
}

void PlayerCamera::updateManualRotation(const mud::CameraTargetInfo& info, float seconds) {
    const bent::Vec3f& target = info.position;
    const bent::Vec3f d = desiredPosition - target;
    const float h = std::sqrt(d.x * d.x + d.y * d.y);
    bent::Vec3f offset;
    // Puts the camera behind the target as seen along manualHeading, with the same flat distance
    // and height. An offset of (3, 4, 2) has h = 5 and becomes 5 back and 2 up.
    mud::coords::orient(manualHeading, 0.0f, 0.0f).transform(bent::Vec3f(0.0f, -h, d.z), &offset);
    desiredPosition = target + offset;
    updatePosition(desiredPosition, info, seconds);
    updateOrientation(target, seconds, false);
}

void PlayerCamera::updateRotateToStop(const mud::CameraTargetInfo& info, float seconds) {
    PlayerCameraTuning& t = playerCameraTuning();
    const float s = turnRate > 0.0f ? 1.0f : -1.0f;
    const float decel = t.stickDecel.get();
    const float limit = std::fabs(t.stickSpeed.get());
    // Less than one tick's braking is left, so the rate becomes exactly 0 instead of changing
    // sign. With a deceleration of 300 at 1/60 s, a rate of 100 drops to 95, and one under 5
    // stops.
    if (std::fabs(turnRate) < decel * seconds)
        turnRate = 0.0f;
    else
        turnRate = clampf(turnRate - s * decel * seconds, -limit, limit);
    manualHeading =
        Critter::wrapToAbsPi(mud::coords::heading(orientation) + turnRate * kDegToRad * seconds);
    updateManualRotation(info, seconds);
    // Tested after the solve, so the last heading is still applied before auto mode takes over.
    if (turnRate == 0.0f) mode = MODE_AUTO;
}

void PlayerCamera::updateResetCamera(const mud::CameraTargetInfo& info, float seconds) {
    PlayerCameraTuning& t = playerCameraTuning();
    const float k = mud::coords::heading(orientation);
    const float e = Critter::wrapToAbsPi(resetHeading - k);
    // Within one degree the heading is set exactly and the reset ends; the solve below still runs
    // for this last step.
    if (std::fabs(e) < kDegToRad) {
        manualHeading = resetHeading;
        mode = MODE_AUTO;
    } else {
        const float s = e < 0.0f ? -1.0f : 1.0f;
        const float limit = std::fabs(t.stickSpeed.get());
        // Gathers speed at four times the stick's acceleration but under the same limit. A rate
        // left from the stick carries over, and if it runs the wrong way it has to be braked
        // first.
        turnRate = clampf(turnRate + s * 4.0f * t.stickAccel.get() * seconds, -limit, limit);
        manualHeading = k + turnStep(turnRate, seconds, e, s);
    }
    updateManualRotation(info, seconds);
}

// The heading wanted is the one from the focus to the lock point, which puts the camera on the far
// side of the focus with both in front of it. A thing is aimed at by the centre of its bounds and
// goes before a locator.
void PlayerCamera::updateLockOnCamera(const mud::CameraTargetInfo& info, float seconds) {
    PlayerCameraTuning& t = playerCameraTuning();
    const float k = mud::coords::heading(orientation);
    bent::Vec3f lockPoint = info.position;
    if (mud::Thing* thing = lockOn.get()) {
        const bent::BoundingBox& b = thing->getBooBounds();
        lockPoint = (b.min + b.max) * 0.5f;
    } else if (mud::LocatorNode* locator = getLockOnLocator()) {
        lockPoint = locator->getWorldPosition();
    }
    const bent::Vec3f toLock = lockPoint - info.position;
    // A lock point on the target (or not finite) gives no heading: hold.
    const float h = finite(toLock) && toLock.x * toLock.x + toLock.y * toLock.y > kEpsilon
                        ? mud::coords::heading(toLock)
                        : k;
    const float e = Critter::wrapToAbsPi(h - k);
    // Inside the tolerance the heading follows the lock point exactly; outside it the turn builds
    // up at twice the stick's acceleration.
    if (std::fabs(e) < t.lockOnTolerance.get() * kDegToRad) {
        manualHeading = h;
        turnRate = 0.0f;
    } else {
        const float s = e < 0.0f ? -1.0f : 1.0f;
        const float limit = std::fabs(t.stickSpeed.get());
        turnRate = clampf(turnRate + s * 2.0f * t.stickAccel.get() * seconds, -limit, limit);
        manualHeading = k + turnStep(turnRate, seconds, e, s);
    }
    updateManualRotation(info, seconds);
}

void PlayerCamera::updateOrientation(const bent::Vec3f& target, float seconds, bool snap) {
    PlayerCameraTuning& t = playerCameraTuning();
    bent::Vec3f goal(0.0f, 0.0f, -0.5f);
    mud::Thing* f = focus.get();
    if (Critter* c = f != nullptr ? f->isCritter() : nullptr) {
        // Taller critters are aimed at proportionally lower; without a
        // radius to divide by the offset stays as it is.
        const float r = c->bodyZRadius();
        const bent::BoundingBox& extents = c->getRenderExtents();
        // Half the drawn height over the body radius: extents 2 high with a radius of 0.5 give 2,
        // so the aim drops from -0.5 to -1. A zero radius makes this infinite or NaN, which the
        // next test refuses.
        const float k = (extents.max.z - extents.min.z) * 0.5f / r;
        if (r > kEpsilon && std::isfinite(k)) goal = goal * k;
    }
    // Closes 1.5 percent of the gap per call, even on a snap, so a change of focus shifts the aim
    // height slowly.
    smartDamper(lookOffset, goal, 0.015f);
    const bent::Vec3f p = target + lookOffset;
    if (snap) {
        lookAtPoint = p;
    } else {
        const bent::Vec3f a = lookAtPoint - position;
        const bent::Vec3f b = p - position;
        const float la = length(a), lb = length(b);
        if (!(la > kEpsilon) || !(lb > kEpsilon)) {
            // The camera at the look-at point: no angle, no direction.
            lookAtPoint = p;
            return;
        }
        const float cosA = bent::dot(a, b) / (la * lb);
        // A cosine below 0.5 means the aim is more than 60 degrees off, too far to ease, so it
        // jumps.
        if (cosA < 0.5f) {
            lookAtPoint = p;
        } else {
            // The wider the angle, the faster: at a cosine of 1 it is half of maxSpeed, at 0.5 it
            // is 5.25 times maxSpeed, and never below minSpeed. Only the height is eased at this
            // speed; x and y follow at once.
            const float speed =
                std::fmax((1.0f - 0.95f * cosA) * 10.0f * t.maxSpeed.get(), t.minSpeed.get());
            lookAtPoint.x = p.x;
            lookAtPoint.y = p.y;
            const float step = speed * (seconds > 0.0f ? seconds : 0.0f);
            const float dz = p.z - lookAtPoint.z;
            lookAtPoint.z = std::fabs(dz) <= step ? p.z : lookAtPoint.z + (dz > 0 ? step : -step);
        }
    }
    // The lift goes on a copy: added to lookAtPoint it would be eased away and added again on the
    // next call.
    bent::Vec3f look = lookAtPoint;
    look.z += keepHeadInView(look, seconds, snap);
    const bent::Vec3f dir = look - position;
    if (finite(dir) && length(dir) > kEpsilon) orientation = mud::coords::orient(dir, 0.0f);
}

// Returns how far the look-at point must rise for the top of the focus's body to stay in frame. It
// must run after position is settled, since both pitches are measured from there.
float PlayerCamera::keepHeadInView(const bent::Vec3f& look, float seconds, bool snap) {
    float needed = 0.0f;
    mud::Thing* f = focus.get();
    Critter* c = f != nullptr ? f->isCritter() : nullptr;
    if (c != nullptr) {
        const bent::Vec3f head = c->position + bent::Vec3f(0.0f, 0.0f, c->bodyZRadius());
        const bent::Vec3f toLook = look - position, toHead = head - position;
        const float lookFlat = std::sqrt(toLook.x * toLook.x + toLook.y * toLook.y);
        const float headFlat = std::sqrt(toHead.x * toHead.x + toHead.y * toHead.y);
        if (finite(head) && lookFlat > kEpsilon && headFlat > kEpsilon) {
            // The frame's upper edge, a little inside it, as many degrees
            // above the view as the drawn frame's half height.
            const bent::Vec2f& size = rancid::getRenderBufferSize();
            const bent::Vec2f& aspect = rancid::getRenderPixelAspect();
            float tall = size.x > 0.0f && aspect.x > 0.0f
                             ? (size.y / size.x) * (aspect.y / aspect.x)
                             : 0.75f;
            if (!(tall > 0.0f) || !std::isfinite(tall)) tall = 0.75f;
            // Turns half the fov across the frame into half the angle up it. With a fov of 80 and
            // a height of 0.75 of the width, atan(tan 40 * 0.75) is about 32.2 degrees, and the
            // margin leaves about 27.4.
            const float half =
                std::atan(std::tan(clampf(fov, 1.0f, 179.0f) * 0.5f * kDegToRad) * tall) *
                kHeadMargin;
            const float headPitch = std::atan2(toHead.z, headFlat);
            const float lookPitch = std::atan2(toLook.z, lookFlat);
            if (headPitch - lookPitch > half) {
                // The pitch that puts the head just on that edge. Capped at 80 degrees because the
                // tangent below grows without bound towards 90.
                const float pitch = std::fmin(headPitch - half, 80.0f * kDegToRad);
                needed = std::fmax(0.0f, position.z + lookFlat * std::tan(pitch) - look.z);
            }
        }
    }
    if (!std::isfinite(needed)) needed = 0.0f;
    // Up at once, so the head never leaves the frame; back down gently.
    if (snap || needed >= headLift || !std::isfinite(headLift)) {
        headLift = needed;
    } else {
        // At 1/60 s this is 5 percent of the remaining lift per tick. The clamp keeps a long tick
        // from carrying the lift past its goal.
        const float ease = clampf(kHeadLiftEase * (seconds > 0.0f ? seconds : 0.0f), 0.0f, 1.0f);
        headLift = std::fmax(needed, headLift + (needed - headLift) * ease);
        if (headLift - needed < kHeadLiftRest) headLift = needed;
    }
    return headLift;
}

void PlayerCamera::updateAutoCamera(const mud::CameraTargetInfo& info, float seconds) {
    // Besides having nothing to integrate, a zero here would be divided by in the friction test
    // below.
    if (!(seconds > 0.0f)) return;
    PlayerCameraTuning& t = playerCameraTuning();
    // A weight that is not a number reads as 1 (and is saved so).
    auto weight = [](TuningVar& v) {
        const float w = clampf(saneTuning(v.get(), 1.0f, -1e30f, 1e30f), 0.0f, 1.0f);
        v.set(w);
        return w;
    };
    // The smaller of the two weights counts, so either one at 0 switches the wall push off.
    const float wall = std::fmin(weight(t.wallWeight), weight(t.savedWallWeight));
    const float proximity = weight(t.proximityWeight);
    bent::Vec3f a =
        wallAvoidanceAcceleration(this, desiredPosition, velocity) * wall +
        playerProximityAcceleration(info.position, desiredPosition, velocity, seconds) * proximity;
    const float maxAccel = t.maxAccel.get();
    const float maxSpeed = t.maxSpeed.get();
    const float minSpeed = t.minSpeed.get();
    float la = length(a);
    // The sum is limited, not the parts, so a strong wall push leaves the pull towards the goal
    // less of the budget.
    if (la > maxAccel) {
        a = a * (maxAccel / la);
        la = maxAccel;
    }
    velocity += a * seconds;
    const float lv = length(velocity);
    if (lv > maxSpeed) velocity = velocity * (maxSpeed / lv);
    // True when this tick's acceleration adds less speed than minSpeed: at 0.1 and 1/60 s,
    // anything under 6. Friction then takes a tenth per tick and finally sets exactly 0, which the
    // rest test in playerProximityAcceleration relies on.
    if (la < minSpeed / seconds) {
        velocity = velocity * 0.9f;
        if (length(velocity) < minSpeed) velocity = bent::Vec3f();
    }
    // Must come before the next line: once desiredPosition held a NaN, later ticks would only add
    // to it.
    if (!finite(velocity)) velocity = bent::Vec3f();
    desiredPosition += velocity * seconds;
}

void PlayerCamera::updatePosition(const bent::Vec3f& desired, const mud::CameraTargetInfo& info,
                                  float seconds) {
    PlayerCameraTuning& t = playerCameraTuning();
    const bent::Vec3f& target = info.position;
    // radialTestScale stretches or shortens the tested line, so f is a share of the way to probe,
    // not to desired.
    const bent::Vec3f probe = target + (desired - target) * t.radialTestScale.get();
    bent::Vec3f n;
    mud::Thing* hit;
    float f = rayCast(this, target, probe, n, hit);

    // A normal with z below -0.8 points within about 37 degrees of straight down. The guard lets
    // only the outer call in here; the inner one goes on to the ordinary solve, which ends the
    // recursion.
    if (f < 1.0f && (n.z < -0.8f || targetLowered != 0) && solverGuard == 0) {
        // Under a ceiling: drop to just beneath it, at once.
        const float g = rayCast(this, bent::Vec3f(desired.x, desired.y, target.z), desired);
        // The callers here pass desiredPosition itself as desired, so the new value is built whole
        // before the assignment changes both. With the target at height 1, desired at 4 and g =
        // 0.5 the camera goes to 1 + 1.5 - 0.05 = 2.45.
        desiredPosition =
            bent::Vec3f(desired.x, desired.y, target.z + g * (desired.z - target.z) - 0.05f);
        solverGuard = 1;
        updatePosition(desiredPosition, info, seconds);
        solverGuard = 0;
        updateOrientation(target, seconds, true);
        return;
    }
    // How far along the line of sight the camera may stand: short of what
    // the first cast hit, unless it looks over the obstacle.
    float reach = 1e30f;
    if (f < 1.0f) reach = f * length(probe - target) - kWallClearance;
    if (f >= 1.0f) {
        occludedRuns = 0;
        f = 1.0f;
    } else {
        ++occludedRuns;
        bool good = false;
        // Looks for a point above the probe that the target can see and that is clear to the probe
        // in both directions. If there is one, the obstacle is low enough to look over and the
        // camera need not come in.
        for (float z : {0.5f, 1.0f, 4.0f}) {
            const bent::Vec3f c = probe + bent::Vec3f(0.0f, 0.0f, z);
            if (rayCast(this, target, c) >= 1.0f && rayCast(this, probe, c) >= 1.0f &&
                rayCast(this, c, probe) >= 1.0f) {
                good = true;
                break;
            }
        }
        if (good) {
            reach = 1e30f;
            mud::Thing* fc = focus.get();
            // After more than ten blocked solves in a row in auto mode, the camera turns behind
            // the focus, unless it is already within 5 degrees (0.08727 radians). In that case f
            // stays below 1 and the distance shrinks below.
            if (occludedRuns > 10 && mode == MODE_AUTO && fc != nullptr) {
                const float h = mud::coords::heading(fc->getOrient());
                if (std::fabs(Critter::wrapToAbsPi(mud::coords::heading(orientation) - h)) >=
                    0.08727f) {
                    // Without check this only sets the mode and heading, to be acted on at the
                    // next update. With it, resetPosition could call back into this solve.
                    startCameraReset(h, false);
                    occludedRuns = 0;
                    f = 1.0f;
                }
            } else {
                f = 1.0f;
            }
        }
    }

    const float span = length(desired - target);
    // The share of the line to use, but at least radialMinDist: with a span of 5, a minimum of 0.2
    // and f = 0.5, r is 2.5.
    const float r = std::fmax(t.radialMinDist.get(), f) * span;
    // Coming in happens at once, so that no wall stays between camera and target; going out is
    // eased below.
    if (distance >= r) {
        distance = r;
        // From rest, a gap of up to radialSlowDist is left open, so small changes in the cast do
        // not set the camera moving in and out.
        radialSpeed = 0.0f;
    } else if (!(radialSpeed == 0.0f && r - distance <= t.radialSlowDist.get()) && seconds > 0.0f) {
        const float a = arrivalAccel(r, distance, radialSpeed, radialSlowDist, radialMaxSpeed,
                                     radialMaxAccel, seconds);
        radialSpeed = clampf(radialSpeed + a * seconds, -radialMaxSpeed, radialMaxSpeed);
        const float ahead = distance + radialSpeed * seconds;
        // The sign changes when this step would cross r, so the camera lands on it and stops
        // instead of swinging past.
        if ((ahead - r < 0.0f) != (distance - r < 0.0f)) {
            distance = r;
            radialSpeed = 0.0f;
        } else {
            distance = ahead;
        }
    }
    // With the desired position on the target no direction exists: the
    // camera stays where it was.
    if (span > kEpsilon && finite(desired)) placeOnSight(target, desired, span, reach);
    // The cell is worked out from the focus's cell and position on each solve, not from where the
    // camera was last.
    if (mud::Thing* fc = focus.get())
        moveCellPosition(fc->getThingCell(), fc->getCellPosition(), position);
    updateBounds();
}

void PlayerCamera::placeOnSight(const bent::Vec3f& target, const bent::Vec3f& desired, float span,
                                float reach) {
    // The closest pull-in would put the camera past a wall nearer than it
    // (or on it): the camera would stand outside the level, in no cell of
    // its own, and see the outside of the rooms. It stops short instead.
    const float along = std::fmax(std::fmin(distance, reach), 0.0f);
    // Divides by span, which the caller has checked to be above kEpsilon.
    position = target + (desired - target) * (along / span);
    const float least = playerCameraTuning().radialMinDist.get() * span;
    const bool rises = along < least;
    if (rises) {
        // Closer than that it would look from inside the figure: it rises
        // above the pull-in point, under any ceiling.
        float rise = std::sqrt(least * least - along * along);
        // The cast is longer than the rise by the clearance, which is then taken off what is free,
        // so the camera ends that far below a ceiling. Before that cut, least = 1 and along = 0.6
        // give a rise of 0.8, which on a level line of sight brings the distance back to 1.
        const float free =
            rayCast(this, position, position + bent::Vec3f(0.0f, 0.0f, rise + kWallClearance));
        rise = std::fmax(free * (rise + kWallClearance) - kWallClearance, 0.0f);
        position.z += rise;
    }
    if (keepOffWalls(target, rises)) return;
    // Squeezed into a gap narrower than its near plane (between a pillar
    // and a wall, say), no push can clear both sides: the camera comes in
    // along its line of sight, which is free, to where the near plane fits.
    const bent::Vec3f placed = position;
    // Starts anew from placed each time, because keepOffWalls may have moved position even when it
    // failed. i stops short of kSqueezeSteps, so the target itself is never tried.
    for (int i = 1; i < kSqueezeSteps; ++i) {
        const bent::Vec3f p = placed + (target - placed) * (float(i) / float(kSqueezeSteps));
        const float dx = target.x - p.x, dy = target.y - p.y;
        if (dx * dx + dy * dy < kSqueezeClosest * kSqueezeClosest) break;
        position = p;
        if (keepOffWalls(target, rises)) return;
    }
    // No step fitted, so the camera goes back to the first placement, with whatever push it got
    // there.
    position = placed;
}

bool PlayerCamera::keepOffWalls(const bent::Vec3f& target, bool steep) {
    // A wall beside the camera closer than the corners of its near plane
    // would be cut open by them: it is held off to either side of the line
    // of sight, and, looking steeply down over the figure (where the lower
    // corners reach back), from behind.
    bent::Vec3f ahead(target.x - position.x, target.y - position.y, 0.0f);
    const float len = length(ahead);
    // Directly above or below the target there is no sideways direction to test, so the place is
    // accepted.
    if (!(len > kEpsilon)) return true;
    ahead = ahead * (1.0f / len);
    const bent::Vec3f side(ahead.y, -ahead.x, 0.0f);
    const bent::Vec3f aways[3] = {side, side * -1.0f, ahead * -1.0f};
    const int ways = steep ? 3 : 2;
    for (int i = 0; i < ways; ++i) {
        const bent::Vec3f& away = aways[i];
        const bent::Vec3f out = away * kNearClearance;
        const float g = rayCast(this, position, position + out);
        if (!(g < 1.0f)) continue;
        // g - 1 is negative, so this points away from the wall by the missing share: with g = 0.25
        // it is three quarters of the clearance. The push is made whole or not at all.
        const bent::Vec3f push = out * (g - 1.0f);
        // Never into the wall on the other side.
        if (rayCast(this, position, position + push) >= 1.0f) position += push;
    }
    // Clear only when no wall is left within reach of the near plane.
    for (int i = 0; i < ways; ++i)
        if (rayCast(this, position, position + aways[i] * kNearClearance) < 1.0f) return false;
    return true;
}

void PlayerCamera::updateBounds() {
    // Has to follow every change of position, since collideBox tests these bounds. They reach four
    // times as far up and down as sideways.
    const float r = playerCameraTuning().collisionRadius.get();
    setBooBounds(bent::BoundingBox(position - bent::Vec3f(r, r, 4.0f * r),
                                   position + bent::Vec3f(r, r, 4.0f * r)));
}

bool PlayerCamera::collideBox(const bent::BoundingBox& query, unsigned mask,
                              mud::SimCollisionResult* out) const {
    // Only queries that carry the obstacle bit can meet the camera, and only while it is active
    // and the one its stack shows.
    if ((mask & kObstacleQueryBit) == 0 || active == 0) return false;
    const mud::CameraStack* stack = getStack();
    if (stack == nullptr || stack->getActiveCamera() != this) return false;
    const bent::BoundingBox& b = getBooBounds();
    // Boxes that only touch count as overlapping.
    for (int i = 0; i < 3; ++i)
        if (query.min[i] > b.max[i] || query.max[i] < b.min[i]) return false;
    const bent::Vec3f towards = (query.min + query.max) * 0.5f - position;
    const float d = length(towards);
    // The contact is reported at the camera's position with the normal pointing to the middle of
    // the query box, or zero if the two coincide.
    out->point = position;
    out->normal = d > 0.0f ? towards * (1.0f / d) : bent::Vec3f();
    out->time = 0.0f;
    out->depth = 0.0f;
    out->groundType.reset();
    out->groundType.flags = kObstacleSurface;
    return true;
}

bool PlayerCamera::collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                                 mud::SimCollisionResult* out) const {
    if ((mask & kObstacleQueryBit) == 0 || active == 0) return false;
    const mud::CameraStack* stack = getStack();
    if (stack == nullptr || stack->getActiveCamera() != this) return false;
    const float r = playerCameraTuning().collisionRadius.get();
    const bent::Vec3f towards = centre - position;
    const float e = length(towards);
    // Treats the camera as a sphere of collisionRadius. Spheres that only touch do not count, and
    // a NaN distance is refused too.
    if (!(e < radius + r)) return false;
    // A sphere centred on the camera still gets a usable normal: up.
    out->normal = e > kEpsilon ? towards * (1.0f / e) : bent::Vec3f(0.0f, 0.0f, 1.0f);
    out->point = position + out->normal * r;
    // How far the spheres overlap: radii of 0.8 and 0.5 with centres 1 apart give 0.3.
    out->depth = radius + r - e;
    out->time = 0.0f;
    out->groundType.reset();
    out->groundType.flags = kObstacleSurface;
    return true;
}

}  // namespace game
