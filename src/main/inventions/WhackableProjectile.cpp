/*
 * Marks the projectile stopped once the watched output exactly equals the trigger, and schedules
 * it if idle.
 */
#include "main/inventions/WhackableProjectile.h"

namespace game {

void WhackableProjectile::onEffectOutputChanged(const mud::EffectIOArray& out) {
    if (outputIndex < 0 || outputIndex >= 10 || out[outputIndex] != triggerValue) return;
    stopped = 1;
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

}  // namespace game
