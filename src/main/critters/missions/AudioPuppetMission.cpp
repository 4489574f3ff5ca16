/*
 * Runs a spoken line as a mission: the first update() shows the text and starts the
 * AudioPuppetTask, and later ones yield until it is done. The mission owns the task and deletes it
 * on completion or in the destructor.
 */
#include "main/critters/missions/AudioPuppetMission.h"

#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AudioPuppetTask.h"
#include "main/critters/Critter.h"

namespace game {

namespace {

void showText(const char* name, bool show) {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->helpTextManager == nullptr) return;
    if (show && sim->helpTextEnable != nullptr) sim->helpTextEnable(sim->helpTextManager, name, -1);
    if (!show && sim->helpTextDisable != nullptr) sim->helpTextDisable(sim->helpTextManager, name);
}

}  // namespace

AudioPuppetMission::AudioPuppetMission(const char* dialog, int anim, bool loop, bool wait)
    : dialogName(dialog != nullptr ? dialog : ""), animId(anim), loopAnim(loop), waitAnim(wait) {}

AudioPuppetMission::~AudioPuppetMission() {
    // A non-null task also means the text is still showing. update() clears the pointer after its
    // own cleanup, so neither is done twice.
    if (task == nullptr) return;
    delete task;
    showText(dialogName.c_str(), false);
}

bent::DispatchResult AudioPuppetMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (state == 0) {
        showText(dialogName.c_str(), true);
        task = new AudioPuppetTask(c, dialogName.c_str(), "jaw", 1.0f);
        state = 1;
        if (animId >= 0) c->setAnim(animId, loopAnim ? AIBase::kLoopAnim : AIBase::kOnceAnim, 1);
        return bent::DISPATCH_YIELD;
    }
    if (!task->isDone()) return bent::DISPATCH_YIELD;
    // The wait ends early if another animation has replaced this one. A looping animation is not
    // waited for, since it would hold the mission up.
    if (animId >= 0 && !loopAnim && waitAnim && c->getAnimId() == animId &&
        !dispatch->animFinished())
        return bent::DISPATCH_YIELD;
    showText(dialogName.c_str(), false);
    delete task;
    task = nullptr;
    return bent::DISPATCH_POP;
}

}  // namespace game
