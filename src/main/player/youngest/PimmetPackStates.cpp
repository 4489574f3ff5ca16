/*
 * Drives the animations of the carried child through five state classes, each a small machine
 * around an integer phase. updateAnimation advances the phase and adds clips to the frame,
 * handleMessage (where overridden) jumps the phase on a named notification, and updateState reads
 * the phase to request a transition. Idle pushes a fidget over itself, while the other four
 * replace themselves with idle when they finish. The states share the PimmetPackControl, which
 * supplies the tick length and the thing being reached for.
 */
#include "main/player/youngest/PimmetPackStates.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/inventions/Invention.h"
#include "main/player/CSMessage.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/NewPlayerControl.h"

namespace game {

namespace {

constexpr int kIdle = 2;
constexpr int kHiddenBegin = 163, kHidden = 164, kHiddenFidget = 165, kHiddenEnd = 172;
constexpr int kHiddenFidgetEnd = 168;
constexpr int kGrab = 169;
constexpr int kConductBegin = 170, kConduct = 171;
constexpr int kApplause = 15, kLoser = 21;
constexpr int kUmbrellaBegin = 204, kUmbrellaIdle = 205;
constexpr unsigned kLoop = 2, kOnce = 4;

// Adds one clip at full weight and normal rate, blended in over a quarter second. The callers pass
// kLoop for poses that hold and kOnce for clips whose end they then wait for with animDone.
void play(CSAnimationFrame* frame, int anim, unsigned flags) {
    CSAnim a;
    a.blendTime = 0.25f;
    a.weight = 1.0f;
    a.rate = 1.0f;
    a.animFlags = flags;
    a.anim = anim;
    frame->add(a);
}

// The cast is unchecked, so these states must be run by a PimmetPackControl.
PimmetPackControl* pack(CritterStateControl* c) { return static_cast<PimmetPackControl*>(c); }

bool animDone(const CritterStateControl* c) { return stateAnimFinished(c->getCritter()); }

// The type is compared first because the downcast is valid only for a notify message.
bool notified(const CSMessage& m, const char* name) {
    return m.getType() == CSNotifyMessage::kType && static_cast<const CSNotifyMessage&>(m).is(name);
}

}  // namespace

float calcNextFidgetTime() { return 5.0f + bent::rrand(5.0f); }

// --- idle ---------------------------------------------------------------------

CSPimmetPackIdle::CSPimmetPackIdle() : nextFidgetTime(calcNextFidgetTime()) {}

// Phase 0 means the loop still has to be started. resume() sets it back to 0, so the idle clip is
// requested again once a pushed fidget has ended.
void CSPimmetPackIdle::updateAnimation(CSAnimationFrame* frame) {
    if (phase != 0) return;
    play(frame, kIdle, kLoop);
    phase = 1;
}

// Time counts only after the loop has been requested. The timer and the next delay are reset
// before the push, so idling resumes with a fresh wait; a draw of 2 gives a 7 second delay.
void CSPimmetPackIdle::updateState() {
    if (phase < 1) return;
    fidgetTimer += pack(control)->tickSeconds();
    if (fidgetTimer <= nextFidgetTime) return;
    fidgetTimer = 0.0f;
    nextFidgetTime = calcNextFidgetTime();
    control->signalTransition(TRANSITION_PUSH, CS_PACK_FIDGET, nullptr);
}

bool CSPimmetPackIdle::verifyTransition(int id) {
    return id == CS_UMBRELLA_OPEN || id == CS_PACK_CONDUCT;
}

// --- hide ---------------------------------------------------------------------

void CSPimmetPackHide::resetFidgetTimer() {
    fidgetClock = 0.0f;
    nextFidgetTime = calcNextFidgetTime();
}

// Collects the ids the species really has, then picks one uniformly, so absent clips don't skew
// the odds. The end is exclusive: 165 to 168 tries 165, 166 and 167. At most 10 candidates are
// kept, which is the size of the array.
int CSPimmetPackHide::simplePickAnim(int first, int end) {
    const Critter* c = control->getCritter();
    if (c == nullptr || c->species == nullptr) return -1;
    int ids[10];
    int count = 0;
    for (int id = first; id < end && count < 10; ++id)
        if (c->species->getAnimID(id) != nullptr) ids[count++] = id;
    return count > 0 ? ids[bent::irand(unsigned(count))] : -1;
}

// Phases: 0 starts the begin clip, 1 waits for a one-shot clip to end, 2 holds the hidden loop, 3
// counts down after the all-clear, 4 waits for the end clip. kPhaseDone then makes updateState
// return to idle.
void CSPimmetPackHide::updateAnimation(CSAnimationFrame* frame) {
    const float dt = pack(control)->tickSeconds();
    switch (phase) {
        case 0:
            // Set once here but counted down only in phase 3, so the 5 seconds start at the
            // all-clear and not on entering the state.
            endTimer = 5.0f;
            play(frame, kHiddenBegin, kOnce);
            phase = 1;
            break;
        case 1:
            if (!animDone(control)) break;
            resetFidgetTimer();
            play(frame, kHidden, kLoop);
            phase = 2;
            break;
        case 2:
            fidgetClock += dt;
            if (fidgetClock > nextFidgetTime) {
                const int id = simplePickAnim(kHiddenFidget, kHiddenFidgetEnd);
                if (id >= 0) {
                    play(frame, id, kOnce);
                    // Going back to phase 1 reuses its wait: when the fidget ends, the timer is
                    // redrawn and the hidden loop starts again.
                    phase = 1;
                } else {
                    // Without a fidget to play, the wait is redrawn so that the species isn't
                    // searched again on every tick.
                    resetFidgetTimer();
                }
            }
            break;
        case 3:
            endTimer -= dt;
            if (endTimer < 0.0f) {
                play(frame, kHiddenEnd, kOnce);
                phase = 4;
            }
            break;
        case 4:
            if (animDone(control)) phase = kPhaseDone;
            break;
        default:
            break;
    }
}

void CSPimmetPackHide::updateState() {
    if (phase == kPhaseDone) control->signalTransition(TRANSITION_CHANGE, CS_PACK_IDLE, nullptr);
}

// The all-clear is accepted only in phase 2; in any other phase this returns false and leaves the
// phase alone.
bool CSPimmetPackHide::handleMessage(const CSMessage& message) {
    if (phase != 2 || !notified(message, "all_clear")) return false;
    phase = 3;
    return true;
}

bool CSPimmetPackHide::verifyTransition(int id) {
    return id == CS_UMBRELLA_OPEN || id == CS_PACK_CONDUCT;
}

// --- reach --------------------------------------------------------------------

constexpr int CSPimmetPackReach::fittingFidgets[3];

// Turns the spine bone part of the way toward a target heading and records in spineHeading the
// heading it had before this turn. Phases 0 and 1 aim by the thing, later phases aim back to
// straight ahead.
void CSPimmetPackReach::turnSpine() {
    Critter* c = control->getCritter();
    mud::Bone* spine =
        c != nullptr && c->body != nullptr ? c->body->getBone("pimmet_spine1") : nullptr;
    // Without the bone spineHeading keeps its initial 0, so phase 2 of updateAnimation passes its
    // straightness test at once. Past this line the critter is known to be non-null.
    if (spine == nullptr) return;
    const float h = mud::coords::heading(spine->local.getRow(1));
    spineHeading = std::isfinite(h) ? h : 0.0f;
    bent::Vec3f dir(0.0f, 1.0f, 0.0f);
    mud::Thing* thing = pack(control)->shinyThing.get();
    if ((phase == 0 || phase == 1) && thing != nullptr) {
        const bent::Vec3f local = c->worldToLocal(thing->getPos()) - spine->world.getTranslation();
        dir = bent::Vec3f(-local.x, -local.y, -local.z);
    }
    float target = 0.0f;
    // A direction with no horizontal part has no heading, so the target stays 0.
    if (dir.x != 0.0f || dir.y != 0.0f) target = NewPlayerControl::wrap(mud::coords::heading(dir));
    const float half = 1.5707964f;
    // Limits the target to 90 degrees either side of straight ahead.
    target = target < -half ? -half : (target > half ? half : target);
    const float delta = NewPlayerControl::wrap(target - spineHeading);
    // Covers a fraction of the remaining angle, so the turn eases out: a tick of 0.02 s closes 5.5
    // * 0.02 = 11 percent of it. A tick longer than about 0.18 s would overshoot, which the next
    // line caps at the full delta.
    float step = delta * kTurnRate * pack(control)->tickSeconds();
    if (std::fabs(step) > std::fabs(delta)) step = delta;
    if (!std::isfinite(step) || step == 0.0f) return;
    bent::Mat4f turn;
    mud::coords::orient(step, 0.0f, 0.0f).toMatrix4(&turn);
    spine->local = spine->local * turn;
}

void CSPimmetPackReach::updateAnimation(CSAnimationFrame* frame) {
    // Must run before the switch, since phase 2 tests the spineHeading that this call refreshes.
    turnSpine();
    const Critter* c = control->getCritter();
    switch (phase) {
        case 0:
            // The grab loop isn't requested again if it is already the current animation, which
            // would restart it.
            if (c == nullptr || c->getAnimId() != kGrab) play(frame, kGrab, kLoop);
            phase = 1;
            break;
        case 1:
            if (pack(control)->shinyThing.get() == nullptr) phase = 2;
            break;
        case 2:
            // The closing fidget waits until the spine is back within 0.001 radians of straight.
            if (std::fabs(NewPlayerControl::wrap(0.0f - spineHeading)) < 0.001f) {
                play(frame, fittingFidgets[bent::irand(unsigned(fittingFidgetsCount))], kOnce);
                phase = 3;
            }
            break;
        default:
            break;
    }
}

void CSPimmetPackReach::updateState() {
    if (phase == 3 && animDone(control))
        control->signalTransition(TRANSITION_CHANGE, CS_PACK_IDLE, nullptr);
}

bool CSPimmetPackReach::verifyTransition(int id) {
    return id == CS_UMBRELLA_OPEN || id == CS_PACK_CONDUCT;
}

// --- conduct ------------------------------------------------------------------

void CSPimmetPackConduct::updateAnimation(CSAnimationFrame* frame) {
    const Critter* c = control->getCritter();
    // A finished reaction sets phase 1, and a second pass then finds the clip done and starts the
    // conducting loop without a tick's gap. The bound of 4 keeps the loop finite.
    for (int guard = 0; guard < 4; ++guard) {
        const int before = phase;
        switch (phase) {
            case 0:
                play(frame, kConductBegin, kOnce);
                phase = 1;
                break;
            case 1:
                if (animDone(control)) {
                    play(frame, kConduct, kLoop);
                    phase = 2;
                }
                break;
            case 3:
            case 4: {
                const int reaction = phase == 3 ? kApplause : kLoser;
                // The first tick of a reaction requests its clip; later ticks see it as current
                // and wait for its end.
                if (c == nullptr || c->getAnimId() != reaction)
                    play(frame, reaction, kOnce);
                else if (animDone(control))
                    phase = 1;
                break;
            }
            default:
                break;
        }
        // Back to conducting in the same tick after a reaction.
        if (!(before >= 3 && before <= 4 && phase == 1)) break;
    }
}

void CSPimmetPackConduct::updateState() {
    if (phase == 5) control->signalTransition(TRANSITION_CHANGE, CS_PACK_IDLE, nullptr);
}

// Each name maps to the phase at the same index, so the two arrays must stay in step. For example,
// "pmg_loser" sets phase 4, which plays kLoser, and "pmg_done" sets 5, which updateState turns
// into idle.
bool CSPimmetPackConduct::handleMessage(const CSMessage& message) {
    if (message.getType() != CSNotifyMessage::kType) return false;
    const CSNotifyMessage& n = static_cast<const CSNotifyMessage&>(message);
    const char* const names[] = {"pmg_start", "pmg_clap", "pmg_loser", "pmg_done"};
    const int phases[] = {0, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        if (!n.is(names[i])) continue;
        phase = phases[i];
        return true;
    }
    return false;
}

// --- umbrella -----------------------------------------------------------------

void CSUmbrellaOpen::updateAnimation(CSAnimationFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    // Remembers whether this call took the invention out, so that the failure path puts away only
    // that and leaves alone something already held.
    bool tookOut = false;
    if (c->getInvention() == nullptr) {
        c->activateInvention("umbrella");
        tookOut = c->getInvention() != nullptr;
    }
    Invention* held = c->getInvention();
    // Checked on every tick, not just the first, so losing the invention midway also leads to
    // phase 4 and back to idle.
    if (held == nullptr || held->isBonedInvention() == nullptr) {
        if (tookOut) c->deactivateInvention();
        phase = 4;
        return;
    }
    // The invention's own activate, idle and deactivate clips wait for
    // the boned invention's interface; the child's side runs here.
    switch (phase) {
        case 0:
            play(frame, kUmbrellaBegin, kOnce);
            phase = 1;
            break;
        case 1:
            // Once the idle clip is current it is left looping until "umbrella_close" sets phase
            // 2.
            if (c->getAnimId() != kUmbrellaIdle && animDone(control))
                play(frame, kUmbrellaIdle, kLoop);
            break;
        case 2:
        case 3:
            c->deactivateInvention();
            phase = 4;
            break;
        default:
            break;
    }
}

void CSUmbrellaOpen::updateState() {
    if (phase == 4) control->signalTransition(TRANSITION_CHANGE, CS_PACK_IDLE, nullptr);
}

bool CSUmbrellaOpen::handleMessage(const CSMessage& message) {
    if (!notified(message, "umbrella_close")) return false;
    phase = 2;
    return true;
}

}  // namespace game
