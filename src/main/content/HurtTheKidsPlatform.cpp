/*
 * Takes incoming damage off the group's health, then ignores further hits until a cooldown has run
 * down. onMessage starts the cooldown and schedules the task, which reschedules itself each frame
 * until the time is used up.
 */
#include "main/content/HurtTheKidsPlatform.h"

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"

namespace game {

mud::Platform* HurtTheKidsPlatform::newHurtTheKidsPlatform(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<HurtTheKidsPlatform>(*init.allocator, init);
}

HurtTheKidsPlatform::HurtTheKidsPlatform(const mud::PlatformInit& init) : TandrelPlatform(init) {
    if (getScheduler() == nullptr && mud::g_sim != nullptr) setScheduler(mud::g_sim->gameScheduler);
}

void HurtTheKidsPlatform::updateTask() {
    bent::Scheduler* s = getScheduler();
    cooldown -= s != nullptr ? s->secondsPerTick : 0.0f;
    // At exactly 0 the task runs once more and ends below 0, though onMessage already accepts hits
    // at 0.
    if (cooldown >= 0.0f && s != nullptr) scheduleNextFrame();
}

void HurtTheKidsPlatform::onMessage(const mud::Message& message) {
    if (message.type == TandrelDamageMessage::kType && cooldown <= 0.0f) {
        const float before = globals.getGroupHealth();
        globals.setGroupHealth(before -
                               static_cast<float>(message.as<TandrelDamageMessage>().amount));
        if (before > 0.0f && globals.getGroupHealth() <= 0.0f) resetLevelOnDeath();
        cooldown = kCooldown;
        // A hit accepted at exactly 0 can find the task still scheduled, hence the check.
        if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
    }
    mud::Platform::onMessage(message);
}

}  // namespace game
