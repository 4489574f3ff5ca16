/*
 * Shows a light in a critter's hand and moves a second graph, the beam, to the spot the light
 * strikes. show() starts both graphs and the task; each tick then casts a ray along the light's
 * forward axis and re-places the beam at the hit.
 */
#include "main/inventions/Flashlight.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

namespace {
constexpr float kEpsilon = 1e-6f;
}

Flashlight::Flashlight(Critter* o, const char* itemName)
    : CritterInvention(o, itemName),
      bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 0) {}

Flashlight::~Flashlight() {
    // The task goes first, so that no tick can reach a beam already let go.
    unschedule();
    // Flag 1: releasing the handle stops the beam.
    if (!beam.empty()) beam.stop(true);
}

void Flashlight::show() {
    setAttachNode("m_attach_r1");
    startInventionEffect(this, "inventions/flashlight/fx_flashlight");
    bent::Mat4f origin;
    getEffectOrigin(&origin);
    twig::CellSet cells;
    getEffectCells(&cells);
    beam.init("inventions/flashlight/fx_flashlight_beam", cells, mud::EFFECT_STOP_ON_RELEASE,
              nullptr, &origin, -1);
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

bent::Quat4f Flashlight::beamOrientation(const bent::Vec3f& dir, const bent::Vec3f& normal) {
    const float nn = bent::dot(normal, normal);
    bent::Vec3f up = nn > kEpsilon ? normal * (1.0f / std::sqrt(nn)) : bent::Vec3f(0, 0, 1);
    // Removes the part of dir along the normal: (0.6, 0, -0.8) on a floor with normal (0, 0, 1)
    // leaves (0.6, 0, 0).
    bent::Vec3f along = nn > kEpsilon ? dir - normal * (bent::dot(dir, normal) / nn) : dir;
    if (along.lengthSquared() <= kEpsilon) {
        // Square on: any direction perpendicular to the normal.
        along =
            bent::cross(up, std::fabs(up.x) < 0.9f ? bent::Vec3f(1, 0, 0) : bent::Vec3f(0, 1, 0));
    }
    return mud::coords::orient(along, up);
}

void Flashlight::updateTask() {
    // Booked before the early returns below, since a tick that returned without booking would end
    // the task.
    scheduleNextFrame();
    Critter* o = getOwner();
    if (o == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return;
    bent::Mat4f m;
    getEffectOrigin(&m);
    bent::Vec3f dir = m.getRow(1);
    // Written as a negated test so that a NaN length is turned away too, before normalize().
    if (!(dir.lengthSquared() > 1e-4f)) return;
    dir.normalize();
    const bent::Vec3f from = m.getTranslation();
    mud::SimCollisionResult hit;
    if (!mud::g_sim->thingTree->collideSegment(o, from, from + dir * kBeamLength,
                                               TryMoveInfo::kSolidMask, &hit))
        return;  // parked at the last contact
    bent::Mat4f place;
    beamOrientation(dir, hit.normal).toMatrix4(hit.point, &place);
    beam.setEffectOrigin(place);
}

Invention* newFlashlight(Critter* owner, const char* name) {
    Invention* i = new Flashlight(owner, name);
    i->show();
    return i;
}

}  // namespace game
