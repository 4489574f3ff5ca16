/*
 * Turns a camera toward the player or along the C stick and writes the player-input freeze to the
 * simulation's signals. update() runs these steps in a fixed order on the shared orientation:
 * follow first, then stick, then the finiteness pass over the result. The stick step and derived
 * cameras share softMove() for gradual motion.
 */
#include "main/camera/TandrelCamera.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// A stick axis in [-1, 1]; NaN reads as centred.
float stickAxis(float v) {
    // NaN differs from itself; both range tests below would be false for it and let it through.
    if (!(v == v)) return 0.0f;
    return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
}

}  // namespace

TandrelCamera::TandrelCamera(bool warpWithin)
    : mud::EffectCamera(warpWithin),
      xOffset(0.0f),
      yOffset(0.0f),
      zOffset(0.0f),
      offsetAlongPath(0.0f),
      readController(0) {}

TandrelCamera::~TandrelCamera() { deactivate(); }

void TandrelCamera::setXOffset(float v) { xOffset = finiteOrZero(v); }
void TandrelCamera::setYOffset(float v) { yOffset = finiteOrZero(v); }
void TandrelCamera::setZOffset(float v) { zOffset = finiteOrZero(v); }
void TandrelCamera::setOffsetAlongPath(float v) { offsetAlongPath = finiteOrZero(v); }

void TandrelCamera::activate() {
    mud::Camera::activate();
    if (followPlayer != 0) updateFollowPlayer(0.0f);
}

void TandrelCamera::update(float seconds) {
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr)
        mud::g_sim->signals->pausePlayerInput = static_cast<uint32_t>(freezePlayer);
    if (followPlayer != 0) updateFollowPlayer(seconds);
    // Starts from the view that following has just set when both modes are on.
    if (readController != 0) stickStep(seconds);
    keepFinitePose();
}

void TandrelCamera::updateFollowPlayer(float) {
    if (followPlayer == 0) return;
    lookAtPlayer(bent::Vec3f(xOffset, yOffset, zOffset));
}

void TandrelCamera::stickStep(float seconds) {
    const bent::ControllerState* pad = getGameController();
    if (pad == nullptr) return;
    const float x = stickAxis(pad->cStick.x), y = stickAxis(pad->cStick.y);
    // Deflections up to 0.1 are a dead zone; beyond it a full push asks for 70 degrees, about 1.22
    // radians, and half a push for 35.
    const float pitch = std::fabs(y) > 0.1f ? y * 70.0f * kDegToRad : 0.0f;
    const float yaw = std::fabs(x) > 0.1f ? -x * 70.0f * kDegToRad : 0.0f;
    if (pitch == 0.0f && yaw == 0.0f) return;
    const float h = Critter::wrapToAbsPi(mud::coords::heading(orientation) + yaw);
    // The pitch is absolute while the yaw adds to the current heading, so holding y settles at one
    // tilt but holding x keeps turning.
    const bent::Vec3f t = mud::coords::orient(h, pitch, 0.0f).transformYAxis();
    const bent::Vec3f c = orientation.transformYAxis();
    const bent::Vec3f v = softMove(c, t, seconds, 2.0f);
    // Opposite directions would meet at zero: keep the view then.
    if (v.lengthSquared() > 1e-6f) orientation = mud::coords::orient(v, 0.0f);
}

bent::Vec3f TandrelCamera::softMove(const bent::Vec3f& from, const bent::Vec3f& to, float seconds,
                                    float rate) {
    const bent::Vec3f d = to - from;
    const float len = std::sqrt(d.lengthSquared());
    if (!(len > 0.0f)) return from;
    const float step = len * seconds * rate;
    // Negated so that a NaN step also stays at from.
    if (!(step > 0.0f)) return from;
    // Exactly the goal once the step covers the whole way.
    if (step >= len) return to;
    return from + d * (step / len);
}

}  // namespace game
