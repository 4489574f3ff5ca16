/*
 * Heals the group on pickup and flies the item through the air after setDirection(). The task
 * integrates one step per tick, bounces off whatever is not a critter, then moves bounds, cell
 * position and effect together. It books itself again until the item is picked up or destroyed.
 */
#include "main/inventions/HealthPickup.h"

#include <algorithm>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/shell/Globals.h"

namespace game {

void HealthPickup::onPickup(Critter* by) {
    // At full health the base onPickup() is not reached, so the item is not used up.
    if (!(globals.getGroupHealth() < globals.maxHealth)) return;
    // healthPickup: health points, 0 .. 1e6 (a negative one would hurt
    // without the death), default 1
    mud::ConfigTable table;
    float amount = 1.0f;
    if (table.findTable("globals")) amount = table.getFloat("healthPickup", 1.0f, 0.0f, 1.0e6f);
    globals.setGroupHealth(globals.getGroupHealth() + amount);
    Pickup::onPickup(by);
}

void HealthPickup::setDirection(const bent::Vec3f& dir, float horizontalSpeed) {
    direction = dir;
    speed = horizontalSpeed;
    flightTime = 0.0f;
    if (!isScheduled()) scheduleNextFrame();
}

void HealthPickup::updateTask() {
    if (pickedUp) return;
    const float dt = getScheduler() != nullptr ? getScheduler()->secondsPerTick : 0.0f;
    // z is already a speed and is not scaled: direction (1, 0, 5) at speed 6 gives (6, 0, 5).
    const bent::Vec3f velocity(direction.x * speed, direction.y * speed, direction.z);
    bent::Vec3f next = getPos() + velocity * dt;
    speed = std::max(0.0f, speed - 6.0f * dt);
    direction.z = std::max(-30.0f, direction.z - 30.0f * dt);
    mud::SimCollisionResult hit;
    if (mud::g_sim->thingTree->collideSphere(this, next, 0.25f, 0x10, &hit) &&
        (hit.thing == nullptr || hit.thing->isCritter() == nullptr)) {
        // A bounce keeps 30 percent of the vertical speed: falling at -10 becomes rising at 3.
        direction.z = -0.3f * direction.z;
        next.z += direction.z * dt;
    }
    setBooBounds(
        bent::BoundingBox(next - bent::Vec3f(collisionRadius, collisionRadius, collisionRadius),
                          next + bent::Vec3f(collisionRadius, collisionRadius, collisionRadius)));
    moveCellPosition(next);
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(next);
    effect.setEffectOrigin(m);
    flightTime += dt;
    if (flightTime > kMaxFlightSeconds || next.z < kKillHeight) {
        // Returns at once, so a destroyed item is not booked for another tick.
        destroyThing();
        return;
    }
    scheduleNextFrame();
}

}  // namespace game
