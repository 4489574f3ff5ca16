/*
 * Speaks one dialog line as a mission. The first update shows the text, starts the lip-sync task
 * and the optional animation; later updates yield until the task is done, then clean up and pop.
 */
#include "main/critters/AudioPuppetMission.h"

#include <cstring>

#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AudioPuppetTask.h"
#include "main/critters/Critter.h"

namespace game {

AudioPuppetMission::AudioPuppetMission(const char* dialog, int anim, bool loop, bool wait)
    : animId(anim), loopAnim(loop), waitAnim(wait) {
    std::strncpy(dialogName, dialog != nullptr ? dialog : "", kMaxDialog);
    dialogName[kMaxDialog] = '\0';
}

AudioPuppetMission::~AudioPuppetMission() { finish(); }

void AudioPuppetMission::finish() {
    // The flag and the cleared task pointer make finish repeatable: it runs at the end of update
    // and again from the destructor.
    if (textShown && mud::g_sim != nullptr) mud::g_sim->disableHelpText(dialogName);
    textShown = false;
    delete task;
    task = nullptr;
}

bent::DispatchResult AudioPuppetMission::update() {
    Critter* c = getCritter();
    if (state == 0) {
        if (mud::g_sim != nullptr) {
            mud::g_sim->enableHelpText(dialogName, -1);
            textShown = true;
        }
        if (c != nullptr) {
            task = new AudioPuppetTask(c, dialogName, "jaw", 1.0f);
            if (animId >= 0) c->setAnim(animId, loopAnim ? mud::ANIM_LOOP : mud::ANIM_RESTART, 1);
        }
        state = 1;
        return bent::DISPATCH_YIELD;
    }
    if (task != nullptr && !task->isDone()) return bent::DISPATCH_YIELD;
    // Waits only for a one-shot animation that is still the current one; if something else has
    // replaced it, the mission does not hang on it.
    if (animId >= 0 && !loopAnim && waitAnim && c != nullptr && c->getAnimId() == animId &&
        dispatch != nullptr && !dispatch->animFinished())
        return bent::DISPATCH_YIELD;
    finish();
    return bent::DISPATCH_POP;
}

}  // namespace game
