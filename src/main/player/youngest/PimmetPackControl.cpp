/*
 * Watches what lies behind a carried critter's back and switches her state to suit. Each tick
 * updateTask looks for an item and a threat, takes a single branch in which a newly seen threat
 * outranks an item, and then runs the base control, so its own signals come before the base
 * update. Notifications arrive separately through handleMessage. Between ticks reachTimer is the
 * memory: it measures a reach, and below zero it is a wait before the next one.
 */
#include "main/player/youngest/PimmetPackControl.h"

#include <cmath>

#include "elem/bent/memory/StackArray.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/player/CSMessage.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/SquadController.h"
#include "main/player/states/GeneralStates.h"
#include "main/player/youngest/PimmetPackStates.h"

namespace game {

PimmetPackControl::PimmetPackControl() = default;

PimmetPackControl::~PimmetPackControl() { shinyThing.reset(); }

float PimmetPackControl::tickSeconds() const {
    const bent::Scheduler* s = getScheduler();
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    // A negative, NaN or very large frame time counts as 0, so one bad frame cannot upset the
    // reach timer.
    return dt > 0.0f && dt < 1e3f ? dt : 0.0f;
}

void PimmetPackControl::initCritter(Critter* c, const CritterInit& init) {
    CritterStateControl::initCritter(c, init);
    if (getScheduler() == nullptr) return;
    // The task is taken off the schedule before its bucket changes and is then scheduled again.
    // Without a scheduler the critter is still bound, but this step is left out.
    unschedule();
    setBucket(kBucket);
    scheduleSoon();
}

bool PimmetPackControl::isInView(mud::Thing* thing, float halfAngle) {
    const Critter* c = getCritter();
    if (c == nullptr || thing == nullptr) return false;
    bent::Vec3f forward;
    c->orientation.transform(bent::Vec3f(0.0f, 1.0f, 0.0f), &forward);
    const bent::Vec3f to = thing->getPos() - c->position;
    // Something straight above or below her has no heading, so it counts as out of view.
    if (to.x == 0.0f && to.y == 0.0f) return false;
    const float back = mud::coords::heading(bent::Vec3f(-forward.x, -forward.y, 0.0f));
    // The wrap matters near the half turn: headings of 3.1 and -3.1 are about 0.08 apart, not 6.2.
    const float d = NewPlayerControl::wrap(back - mud::coords::heading(to));
    return std::fabs(d) < halfAngle;
}

mud::Thing* PimmetPackControl::percieveItem() {
    const Critter* c = getCritter();
    if (c == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return nullptr;
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(c->position, kItemRadius, found);
    // Takes the first match in the order the tree returns them, which need not be the nearest.
    for (mud::Thing* t : found)
        if (t != nullptr && (t->getFeatures() & FEATURE_ITEM) != 0 && isInView(t, kItemHalfAngle))
            return t;
    return nullptr;
}

int PimmetPackControl::perceiveThreat() {
    const Critter* c = getCritter();
    if (c == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return 0;
    SquadController* squad = SquadController::getController();
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(c->position, kThreatRadius, found);
    for (mud::Thing* t : found) {
        Critter* other = t != nullptr ? t->isCritter() : nullptr;
        if (other == nullptr || other == c) continue;
        // Without a squad controller, feature bits decide who belongs to the family.
        const bool family =
            squad != nullptr ? squad->isOrlimont(other)
                             : (other->getFeatures() & (FEATURE_FOLLOWERS | FEATURE_PIMMET_PACK));
        if (!family && isInView(other, kThreatHalfAngle)) return 1;
    }
    return 0;
}

void PimmetPackControl::handleMessage(const CSMessage& message) {
    // Other message types go to the base control, while notifications end here even when neither
    // name matches.
    if (message.getType() != CSNotifyMessage::kType) {
        CritterStateControl::handleMessage(message);
        return;
    }
    const CSNotifyMessage& n = static_cast<const CSNotifyMessage&>(message);
    if (n.is("umbrella_open") && verifyTransition(CS_UMBRELLA_OPEN))
        signalTransition(TRANSITION_RESET, CS_UMBRELLA_OPEN, nullptr);
    if (n.is("pmg_start") && verifyTransition(CS_PACK_CONDUCT))
        signalTransition(TRANSITION_RESET, CS_PACK_CONDUCT, nullptr);
}

void PimmetPackControl::updateTask() {
    const float dt = tickSeconds();
    const int s = getState();
    const bool idle = s == CS_PACK_FIDGET || s == CS_PACK_IDLE;
    mud::Thing* item = percieveItem();
    threatSeen = perceiveThreat();
    // This branch is taken even when she is not idle. A threat seen during a reach therefore does
    // not interrupt it, but the target and reachTimer stand still while it is in view.
    if (s != CS_PACK_HIDE && threatSeen == 1) {
        if (idle) signalTransition(TRANSITION_RESET, CS_PACK_HIDE, nullptr);
    } else if (s == CS_PACK_HIDE) {
        if (Critter* c = getCritter()) {
            const CSNotifyMessage clear(c, "all_clear");
            CSMessageRouter::sendMessage(c, &clear, 0.0f);
        }
    } else if (s == CS_PACK_REACH) {
        // Follows what is seen on this tick, so the target becomes null once no item is in view.
        shinyThing = item;
        if (reachTimer >= 0.0f) reachTimer += dt;
        if (reachTimer >= maxReachTime) {
            shinyThing.reset();
            // A waiting time of 2 would set the timer to -2 and need two seconds with an item in
            // view before the next reach. With maxGiveupTime at 0 there is no wait.
            reachTimer = -maxGiveupTime;
        }
    } else if (item != nullptr) {
        if (reachTimer <= 0.0f) reachTimer += dt;
        // A timer left above zero by a reach that ended early passes this test as well and is set
        // back to 0.
        if (idle && reachTimer >= 0.0f) {
            reachTimer = 0.0f;
            shinyThing = item;
            signalTransition(TRANSITION_RESET, CS_PACK_REACH, nullptr);
        }
    }
    CritterStateControl::updateTask();
}

PimmetPackControl* makePimmetPackControl(Critter* critter) {
    if (critter == nullptr) return nullptr;
    PimmetPackControl* control = new PimmetPackControl();
    // The creators and the default state are put in place before initCritter binds the critter, so
    // they are there for anything the binding starts.
    control->registerState(CS_PACK_CONDUCT, CSPimmetPackConduct::creator);
    control->registerState(CS_PACK_REACH, CSPimmetPackReach::creator);
    control->registerState(CS_PACK_HIDE, CSPimmetPackHide::creator);
    control->registerState(CS_PACK_IDLE, CSPimmetPackIdle::creator);
    control->registerState(CS_PACK_FIDGET, CSFidget::creator);
    control->registerState(CS_UMBRELLA_OPEN, CSUmbrellaOpen::creator);
    control->defaultState = CS_PACK_IDLE;
    control->reachTimer = 0.0f;
    CritterInit init;
    init.species = critter->species;
    control->initCritter(critter, init);
    return control;
}

}  // namespace game
