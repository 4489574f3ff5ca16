/*
 * Holds the eye at a damped offset from the simulation's player plus a damped look-ahead pan, and
 * out of two boxes. An update copies the offsets from the tuning variables, runs the base class's
 * update, picks a reference frame, then damps look-ahead, offset and position in that order,
 * because the later steps read what the earlier ones stored. While snapDampers is set the dampers
 * take their goals outright. All instances share one set of tuning variables.
 */
#include "main/camera/PimmetCamera.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/critters/SmartDamper.h"
#include "main/nav/PimmetNavigationSystem.h"

namespace game {

namespace {

constexpr float kBig = 1e6f;
// Compared with plain lengths in most tests, but with a squared length in place, where it stands
// for a distance of 0.01.
constexpr float kEpsilon = 1e-4f;

// Tuning and blockers, "*" ones not saved with the game.
struct PimmetCamTuning {
    // The damper coefficients are shares of the gap per update, not per second: 0.0625 leaves
    // 15/16 of the gap each time, so about half is left after 11 updates.
    TuningVar lookaheadDamper{"* pimmetcam/dampers/lookahead", 0.0625f, 0.0f, 4.0f};
    TuningVar pathDirDamper{"* pimmetcam/dampers/pathdir", 0.25f, 0.0f, 4.0f};
    TuningVar offsetDamper{"* pimmetcam/dampers/offset", 0.0625f, 0.0f, 4.0f};
    TuningVar positionDamper{"* pimmetcam/dampers/position", 4.0f, 0.0f, 4.0f};
    TuningVar lookaheadDist{"* pimmetcam/lookahead dist", 2.0f, -1e4f, 1e4f};
    TuningVar lookaheadAspect{"* pimmetcam/lookahead aspect", 0.75f, -1e4f, 1e4f};
    // Zero or more scales the pan along her facing; a negative value hands the pan to the C-stick.
    TuningVar lookaheadAutomatic{"* pimmetcam/lookahead automatic", 1.0f, -1e4f, 1e4f};
    TuningVar pathMode{"* pimmetcam/pathmode", 1.0f, -kBig, kBig};
    TuningVar offsetX{"* pimmetcam/offset/x", 7.0f, -1e4f, 1e4f};
    TuningVar offsetY{"* pimmetcam/offset/y", 0.0f, -1e4f, 1e4f};
    TuningVar offsetZ{"* pimmetcam/offset/z", 2.0f, -1e4f, 1e4f};
    TuningVar start[6] = {{"pimmetcamBlocker0PosX", 5.0f, -kBig, kBig},
                          {"pimmetcamBlocker0PosY", -44.0f, -kBig, kBig},
                          {"pimmetcamBlocker0PosZ", 4.8f, -kBig, kBig},
                          {"pimmetcamBlocker0SizeX", 2.0f, 0.0f, kBig},
                          {"pimmetcamBlocker0SizeY", 2.0f, 0.0f, kBig},
                          {"pimmetcamBlocker0SizeZ", 2.0f, 0.0f, kBig}};
    TuningVar end[6] = {{"pimmetcamBlocker1PosX", 6.0f, -kBig, kBig},
                        {"pimmetcamBlocker1PosY", 64.0f, -kBig, kBig},
                        {"pimmetcamBlocker1PosZ", 27.0f, -kBig, kBig},
                        {"pimmetcamBlocker1SizeX", 2.0f, 0.0f, kBig},
                        {"pimmetcamBlocker1SizeY", 2.0f, 0.0f, kBig},
                        {"pimmetcamBlocker1SizeZ", 2.0f, 0.0f, kBig}};
    // Non-zero forces the scale to 0 before its sign is tested, so it switches off the C-stick pan
    // too.
    TuningVar disableLookAhead{"pimmetCamDisableLookAhead", 0.0f, -kBig, kBig};
};

PimmetCamTuning& tuning() {
    static PimmetCamTuning t;
    return t;
}

// Needs six consecutive variables: centre x, y, z, then half sizes. The defaults of start give a
// box from (3, -46, 2.8) to (7, -42, 6.8).
void fieldOf(TuningVar* v, bent::BoundingBox& box) {
    const bent::Vec3f c(v[0].get(), v[1].get(), v[2].get());
    const bent::Vec3f h(v[3].get(), v[4].get(), v[5].get());
    box = bent::BoundingBox(c - h, c + h);
}

// Her path's forward direction, else her facing (a focus that is not a
// critter has no path of hers).
bent::Vec3f pathForward(mud::Thing& child) {
    if (Critter* critter = child.isCritter())
        return createPimmetNavSystem()->forwardDirection(critter->getPos(),
                                                         critter->getOrient().transformYAxis());
    return child.getOrient().transformYAxis();
}

float length(const bent::Vec3f& v) { return std::sqrt(v.lengthSquared()); }

bent::DebugOption& showBlockers() {
    static bent::DebugOption o("pimmetcamShowBlockers", 0, 0, 2);
    return o;
}

}  // namespace

const bent::Vec3f PimmetCamera::s_defaultOffset(7.0f, 0.0f, 2.0f);

void getStartField(bent::BoundingBox& box) { fieldOf(tuning().start, box); }
void getEndField(bent::BoundingBox& box) { fieldOf(tuning().end, box); }

// The zero vectors are placeholders, since the first full update snaps. Only pathDirDamped can
// stay zero, when path mode is off, and dampPosition takes that as having no path direction.
PimmetCamera::PimmetCamera()
    : TandrelCamera(false),
      snapDampers(true),
      pathDirDamped(0, 0, 0),
      posDamped(0, 0, 0),
      offsetDamped(0, 0, 0),
      lookDamped(0, 0, 0) {}

void PimmetCamera::setXOffset(float v) { tuning().offsetX.set(v); }
void PimmetCamera::setYOffset(float v) { tuning().offsetY.set(v); }
void PimmetCamera::setZOffset(float v) { tuning().offsetZ.set(v); }

mud::Thing* PimmetCamera::playerFocus() const {
    return mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
}

// The game:: qualifier is needed: without it the name would find this member again and recurse
// without end.
bent::Vec3f PimmetCamera::smartDamper(bent::Vec3f& current, bent::Vec3f& target, float k) {
    game::smartDamper(current, target, k);
    return current;
}

void PimmetCamera::update(float seconds) {
    readOffsets();
    // The dampers move by a share per call, whatever the time, so without this return the camera
    // would go on gliding in a tick of zero length.
    if (seconds == 0.0f) return;
    followPlayer = 0;
    TandrelCamera::update(seconds);
    mud::Thing* focus = playerFocus();
    // Nothing to steer by before she exists.
    if (focus == nullptr) return;

    bent::BoundingBox startField, endField;
    getStartField(startField);
    getEndField(endField);
    if (showBlockers().get() != 0) {
        const bent::Color4f blue(0.0f, 0.0f, 1.0f, 1.0f);
        rancid::queueDebugBox(startField, blue, bent::Mat4f::identity, 1);
        rancid::queueDebugBox(endField, blue, bent::Mat4f::identity, 1);
    }
    const bent::Vec3f p = focus->getPos();
    const bent::Quat4f q = focus->getOrient();
    const bent::Quat4f reference = referenceFrame(*focus);
    dampLookAhead(q);
    dampOffset(reference);
    dampPosition(p, q, startField);
    place(p, startField, endField);
    // Reached only with a player present, so updates before she exists leave the snap pending for
    // the first one that has her.
    snapDampers = false;
    keepFinitePose();
}

void PimmetCamera::readOffsets() {
    PimmetCamTuning& t = tuning();
    xOffset = t.offsetX.get();
    yOffset = t.offsetY.get();
    zOffset = t.offsetZ.get();
    // Only all three at zero bring in the default: (0, 0, 0) becomes (7, 0, 2), while (0, 0, 3) is
    // used as it stands.
    if (xOffset == 0.0f && yOffset == 0.0f && zOffset == 0.0f) {
        xOffset = s_defaultOffset.x;
        yOffset = s_defaultOffset.y;
        zOffset = s_defaultOffset.z;
    }
}

bent::Quat4f PimmetCamera::referenceFrame(mud::Thing& focus) {
    PimmetCamTuning& t = tuning();
    bent::Quat4f reference = focus.getOrient();
    if (t.pathMode.get() == 0.0f) return reference;
    bent::Vec3f d = pathForward(focus);
    // Only the horizontal direction counts, so a climbing path does not tip the offset.
    d.z = 0.0f;
    if (snapDampers)
        pathDirDamped = d;
    else
        smartDamper(pathDirDamped, d, t.pathDirDamper.get());
    // No path direction to turn with: her own frame.
    const float len = length(pathDirDamped);
    // Damping between two directions shortens the vector: halfway from (1, 0) to (0, 1) it is
    // (0.5, 0.5), of length 0.71. Hence the division before a frame is built from it.
    if (len > kEpsilon) reference = mud::coords::orient(pathDirDamped / len, 0.0f);
    return reference;
}

void PimmetCamera::dampLookAhead(const bent::Quat4f& q) {
    PimmetCamTuning& t = tuning();
    float s = t.lookaheadAutomatic.get();
    bent::Vec3f v = q.transformYAxis();
    if (t.disableLookAhead.get() != 0.0f) s = 0.0f;
    if (s < 0.0f) {
        const bent::ControllerState* pad = getGameController();
        float x = pad != nullptr ? pad->cStick.x : 0.0f;
        float y = pad != nullptr ? pad->cStick.y : 0.0f;
        x = std::isfinite(x) ? x : 0.0f;
        y = std::isfinite(y) ? y : 0.0f;
        s = std::sqrt(x * x + y * y);
        // The stick's x pans along her facing and its y upward. The stick's length enters both v
        // and s, so the pan grows with its square: half deflection in x at distance 2 gives 0.5,
        // full deflection 2.
        q.transform(bent::Vec3f(0.0f, x, y * t.lookaheadAspect.get()), &v);
    }
    bent::Vec3f look = v * (t.lookaheadDist.get() * s);
    if (snapDampers)
        lookDamped = look;
    else
        smartDamper(lookDamped, look, t.lookaheadDamper.get());
}

// The offset is damped after it is turned into world space, so a sudden turn of the frame swings
// the camera round gradually.
void PimmetCamera::dampOffset(const bent::Quat4f& reference) {
    bent::Vec3f o;
    reference.transform(bent::Vec3f(xOffset, yOffset, zOffset), &o);
    if (snapDampers)
        offsetDamped = o;
    else
        smartDamper(offsetDamped, o, tuning().offsetDamper.get());
}

void PimmetCamera::dampPosition(const bent::Vec3f& p, const bent::Quat4f& q,
                                const bent::BoundingBox& startField) {
    bent::Vec3f goal = p + offsetDamped;
    if (!snapDampers) {
        // At the default of 4 this is exact, so the camera keeps up with her at once and the
        // smoothing comes from the damped offset.
        smartDamper(posDamped, goal, tuning().positionDamper.get());
        return;
    }
    posDamped = goal;
    // Out of the start field along the path; without a path direction
    // backward from her, else straight up; never more than the bound.
    bent::Vec3f push = pathDirDamped;
    if (length(push) <= kEpsilon) push = -q.transformYAxis();
    if (length(push) <= kEpsilon) push = bent::Vec3f(0, 0, 1);
    // The test is on the eye, look-ahead included, but the step moves posDamped. With a push of
    // unit length the bound is 100 units.
    for (int i = 0; i < kMaxPushSteps && startField.contains(posDamped + lookDamped); ++i)
        posDamped += push * kPushStep;
}

void PimmetCamera::place(const bent::Vec3f& p, const bent::BoundingBox& startField,
                         const bent::BoundingBox& endField) {
    bent::Vec3f pos = position;
    bent::Quat4f orient = orientation;
    const bent::Vec3f eye = posDamped + lookDamped;
    if (!startField.contains(eye) && !endField.contains(eye)) {
        // Aimed from posDamped, not from the eye, so the look-ahead shifts the view sideways
        // instead of turning it back to her.
        const bent::Vec3f d = p - posDamped;
        if (d.lengthSquared() > kEpsilon) orient = mud::coords::orient(d, 0.0f);
        pos = posDamped + lookDamped;
    } else {
        // Held by a blocker: only the height follows.
        pos.z = posDamped.z;
    }
    move(pos, orient);
}

}  // namespace game
