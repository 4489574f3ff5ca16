/*
 * Supplies a world probe, a wall-normal-to-facing conversion and a common damage path to the older
 * children's state families. The probe and the conversion return false on failure, so a caller can
 * leave its movement frame as it was. Damage goes from the message to the group's health, then
 * either to the level restart or to the ouch state.
 */
#include "main/player/elders/ElderSupport.h"

#include <algorithm>
#include <cmath>

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/InvulnerabilityTask.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/CSMessage.h"
#include "main/player/CritterStateControl.h"
#include "main/shell/Globals.h"

namespace game {
namespace elders {

bool probeSegment(const Critter* c, const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                  mud::SimCollisionResult* out) {
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return false;
    return mud::g_sim->thingTree->collideSegment(c, a, b, mask, out);
}

bool horizontalFacing(const bent::Vec3f& dir, bent::Quat4f* out) {
    const bent::Vec3f h(dir.x, dir.y, 0.0f);
    const float len = std::sqrt(h.x * h.x + h.y * h.y);
    // A floor normal (0, 0, 1) flattens to length 0 and is refused. The finite test also stops
    // NaN, which the length comparison alone would let through.
    if (!std::isfinite(len) || len < kMinDirection) return false;
    *out = mud::coords::orient(mud::coords::heading(h), 0.0f, 0.0f);
    return true;
}

bool handleFamilyDamage(CritterStateControl* control, const CSMessage& message, int ouchState) {
    // The type must match before the cast below, which is not checked at run time.
    if (message.getType() != CSDamageMessage::kType) return false;
    const TandrelDamageMessage& d = static_cast<const CSDamageMessage&>(message).damage;
    const float amount = static_cast<float>(std::max(d.amount, 0));
    Critter* c = control->getCritter();
    if (c != nullptr) new InvulnerabilityTask(c->getScheduler(), c, 3.0f);
    globals.setGroupHealth(globals.getGroupHealth() - amount);
    if (globals.getGroupHealth() <= 0.0f) {
        resetLevelOnDeath();
        return true;
    }
    control->signalTransition(TRANSITION_CHANGE, ouchState, nullptr);
    return true;
}

}  // namespace elders
}  // namespace game
