/*
 * Drives a critter through raising, idling, walking, lowering and being hit on stilts, and makes
 * ripples where a stilt meets water. In these states updateAnimation picks clips and moves phase
 * along, and updateState reads phase to signal the next state. Lowering during a walk takes a
 * detour: the walk notes the request, ends, and hands it to idle in a parameter block, and idle
 * passes on to lowering. Idle and walk each own a water task, started in init.
 */
#include "main/player/elders/StiltsStates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/elders/ElderSupport.h"
#include "main/player/states/MoveStates.h"
#include "main/player/states/StateSupport.h"
#include "main/shell/ShellUtilities.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.2831855f;

float progressOf(const Critter* c) {
    if (c == nullptr || c->body == nullptr) return 0.0f;
    const float p = c->body->getAnimProgress();
    return std::isfinite(p) ? p : 0.0f;
}

float speciesSpeed(const Critter* c, bool run) {
    const float def = run ? 5.0f : 1.0f;
    if (c == nullptr || c->species == nullptr) return def;
    const float v = run ? c->species->runSpeed : c->species->walkSpeed;
    return std::isfinite(v) ? v : def;
}

// The frame's velocity and turn from the clip's root motion.
void rootMotion(CritterStateControl* control, CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    const float dt = states::tickSeconds(control);
    if (c == nullptr || c->body == nullptr || dt <= 0.0f) return;
    bent::Vec3f t(0.0f, 0.0f, 0.0f);
    bent::Quat4f r;
    // The body gives the motion over dt; dividing by dt makes it a speed, so 0.05 units in 1/30 s
    // become 1.5 units a second. The offset is turned by the orientation after this tick's own
    // rotation r.
    c->body->getMotionDelta(dt, &t, &r, nullptr);
    (c->getOrient() * r).transform(t * (1.0f / dt), &frame->velocity);
    frame->rotation = r;
}

}  // namespace

bool stiltsHandleMessage(CritterStateControl* control, const CSMessage& message) {
    return elders::handleFamilyDamage(control, message, CS_STILTS_OUCH);
}

// Water contact.

StiltsContactWaterTask::~StiltsContactWaterTask() {
    unschedule();
    child.reset();
}

void StiltsContactWaterTask::start(Critter* c) {
    child = c;
    if (c == nullptr || c->getScheduler() == nullptr) return;
    unschedule();
    setScheduler(c->getScheduler());
    setBucket(kBucket);
    scheduleNextFrame();
}

// Ripples come sooner the farther the stilt is from its last ripple in x and y: the limit runs
// from 30 ticks at no distance down to 4 at walkSpeed or more. With walkSpeed 1 and 0.5 moved, f
// is 0.5 and the limit is 15 + 2 = 17, so the ripple comes on the 18th counted tick. Ticks without
// a water hit are not counted, since updateTask calls this after a hit.
bool StiltsContactWaterTask::touch(int stilt, const bent::Vec3f& p, float walkSpeed) {
    ++ticks[stilt];
    const bent::Vec3f raised = p + bent::Vec3f(0.0f, 0.0f, 0.1f);
    const float dx = raised.x - lastRipple[stilt].x, dy = raised.y - lastRipple[stilt].y;
    const float d = std::sqrt(dx * dx + dy * dy);
    float f = 0.0f;
    if (d > 0.0f) f = walkSpeed > 0.0f ? std::min(d, walkSpeed) / walkSpeed : 1.0f;
    if (!std::isfinite(f)) f = 1.0f;
    if (static_cast<float>(ticks[stilt]) <= (1.0f - f) * 30.0f + f * 4.0f) return false;
    ticks[stilt] = 0;
    lastRipple[stilt] = raised;
    return true;
}

void StiltsContactWaterTask::updateTask() {
    Critter* c = child.get();
    if (c == nullptr) return;
    static const char* const kJoints[2][2] = {{"L_stilt_1", "L_stilt_6"},
                                              {"R_stilt_1", "R_stilt_6"}};
    for (int stilt = 0; stilt < 2; ++stilt) {
        if (c->findEffectInput(kJoints[stilt][0]) == 0 ||
            c->findEffectInput(kJoints[stilt][1]) == 0)
            continue;
        float top[4], tip[4];
        c->calcNamedJointInfo(kJoints[stilt][0], top);
        c->calcNamedJointInfo(kJoints[stilt][1], tip);
        mud::SimCollisionResult hit;
        if (!elders::probeSegment(c, bent::Vec3f(top[0], top[1], top[2]),
                                  bent::Vec3f(tip[0], tip[1], tip[2]), kWater, &hit))
            continue;
        if (!touch(stilt, hit.point, speciesSpeed(c, false))) continue;
        ++ripples;
        bent::Mat4f at;
        mud::coords::orient(bent::rrand(kTwoPi), 0.0f, 0.0f).toMatrix4(&at);
        at.setTranslation(lastRipple[stilt]);
        twig::CellSet cells;
        c->getEffectCells(&cells);
        mud::EffectHandle effect;
        effect.init("fx_instances/fx_ripple", cells, 0, nullptr, &at, c->getScheduler(), kBucket);
        effect.stop(false);
    }
    scheduleNextFrame();
}

// Raising.

void CSStiltsActivate::init(const CSParamBlock*) {
    mud::GameStateVar::set("showActiveInvention", 0.0f);
}

// Phase 0 takes over the stick's drive and zeroes it, so it is not taken twice; kPhaseDone here
// stands for the skid. From a drive of 1 the factor goes 0.85, 0.7225 and so on, and falls below
// 0.1 on the 15th tick. Phase then returns to 0, from which updateAnimation can start the raising
// clip.
void CSStiltsActivate::updateMovement(CSMovementFrame* frame) {
    NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    if (phase == 0 && stick.drive != 0.0f) {
        slideSpeed = stick.drive;
        stick.drive = 0.0f;
        phase = kPhaseDone;
    }
    if (phase != kPhaseDone) return;
    slideSpeed *= 0.85f;
    Critter* c = control->getCritter();
    if (c != nullptr)
        frame->velocity = c->getOrient().transformYAxis() * (slideSpeed * speciesSpeed(c, true));
    if (slideSpeed < 0.1f) phase = 0;
}

void CSStiltsActivate::updateAnimation(CSAnimationFrame* frame) {
    Critter* c = control->getCritter();
    if (phase == kPhaseDone) {
        const int current = c != nullptr ? c->getAnimId() : -1;
        if (current != anims::SKID && current != anims::SKID_HOLDING)
            states::play(frame, anims::SKID, 4);
    } else if (phase == 0) {
        states::play(frame, anims::STILT_ACTIVATE, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        phase = 2;
    }
}

void CSStiltsActivate::updateState() {
    if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_STILTS_IDLE, nullptr);
}

// Idle.

void CSStiltsIdle::init(const CSParamBlock* params) {
    if (params != nullptr) leave = static_cast<const ParamBlock*>(params)->leave;
    states::player(control)->sticks[0].deadZone = kDeadZone;
    water.start(control->getCritter());
}

void CSStiltsIdle::terminate() { states::player(control)->sticks[0].deadZone = 0.15f; }

void CSStiltsIdle::updateAnimation(CSAnimationFrame* frame) {
    if (leave != 0) {
        phase = 2;
        return;
    }
    if (phase == 0) {
        Critter* c = control->getCritter();
        const int current = c != nullptr ? c->getAnimId() : -1;
        // The reset clip matches the foot of the last step; raising counts as a left step.
        if (current == anims::STILT_STEP_LEFT || current == anims::STILT_STEP_BACK_LEFT ||
            current == anims::STILT_ACTIVATE) {
            states::play(frame, anims::STILT_IDLE_RESET_LEFT, 4);
            phase = 1;
        } else if (current == anims::STILT_STEP_RIGHT || current == anims::STILT_STEP_BACK_RIGHT) {
            states::play(frame, anims::STILT_IDLE_RESET_RIGHT, 4);
            phase = 1;
        } else {
            phase = 2;
        }
    } else if (phase == 1 && states::animDone(control)) {
        phase = 2;
    }
    // Tested apart from the chain above, so the idle clip is asked for in the same call that
    // reaches phase 2. Phase 3 keeps it from being asked for again.
    if (phase == 2) {
        states::play(frame, anims::STILT_IDLE, 2);
        phase = 3;
    }
}

void CSStiltsIdle::updateState() {
    if (leave != 0) {
        if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_STILTS_DEACTIVATE, nullptr);
        return;
    }
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    if (stick.scaledMagnitude == 0.0f) return;
    Critter* c = control->getCritter();
    // The walk goes backward when the stick points within 1.0995574 radians, about 63 degrees, of
    // straight behind. Facing heading 0 with the stick at 2.5, the gap to 3.1415927 is about 0.64,
    // so it is backward; at 1.5 the gap is about 1.64, so it is forward.
    const float behind =
        c != nullptr ? mud::coords::heading(c->getOrient()) + 3.1415927f : stick.worldHeading;
    CSStiltsWalk::ParamBlock block;
    block.backward =
        std::fabs(NewPlayerControl::wrap(stick.worldHeading - behind)) < kBackward ? 1 : 0;
    control->signalTransition(TRANSITION_CHANGE, CS_STILTS_WALK, &block);
}

bool CSStiltsIdle::handleMessage(const CSMessage& message) {
    return stiltsHandleMessage(control, message);
}

bool CSStiltsIdle::verifyTransition(int id) { return id == CS_STILTS_DEACTIVATE || id == CS_OUCH; }

// Walk.

void CSStiltsWalk::init(const CSParamBlock* params) {
    if (params != nullptr) backward = static_cast<const ParamBlock*>(params)->backward;
    NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    // With drive at 0 the walk begins without turning, since the turn limit scales with drive, and
    // with a slowed clip until drive catches up with the stick.
    stick.drive = 0.0f;
    savedRiseRate = stick.driveRiseRate;
    stick.driveRiseRate = 1.0f;
    water.start(control->getCritter());
}

void CSStiltsWalk::terminate() { states::player(control)->sticks[0].driveRiseRate = savedRiseRate; }

void CSStiltsWalk::updateMovement(CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    const float dt = states::tickSeconds(control);
    drive = stick.drive;
    wantedHeading = mud::coords::heading(bent::Vec2f(stick.worldX, stick.worldY));
    // At a 1/30 s tick and full drive the limit is about 0.183 radians. A gap of 0.5 at full stick
    // asks for 0.092; a gap of 2 is cut to 0.183. The cosine factor below runs from 0 at the ends
    // of the clip to 2 in the middle, so the turn applied there can reach twice the limit.
    const float limit = dt * kTurnRate * drive;
    float turn = NewPlayerControl::wrap(wantedHeading - mud::coords::heading(c->getOrient())) *
                 stick.scaledMagnitude * limit;
    turn = std::min(std::max(turn, -limit), limit);
    // Mid-step only: no turn at either end of a step.
    turn *= 1.0f - std::cos(kTwoPi * progressOf(c));
    if (!std::isfinite(turn)) turn = 0.0f;
    const bent::Quat4f q = mud::coords::orient(turn, 0.0f, 0.0f);
    forward = (c->getOrient() * q).transformYAxis();
    rootMotion(control, frame);
    // Must follow rootMotion, which assigns velocity and rotation afresh and would wipe out both
    // additions. The z taken from the control lets a rise or fall go on under the clip's motion.
    frame->velocity.z += CritterStateControl::finiteVelocity(control->getVelocity()).z;
    frame->rotation = frame->rotation * q;
}

// Phases 1 and 2 alternate the two feet, and a stick at rest ends the walk when the current clip
// is done. A lowering request waits for the end of a phase 1 step but cuts a phase 2 step short.
void CSStiltsWalk::updateAnimation(CSAnimationFrame* frame) {
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    const bool rest = stick.scaledMagnitude == 0.0f;
    const int first = backward != 0 ? anims::STILT_STEP_BACK_LEFT : anims::STILT_STEP_RIGHT;
    const int second = backward != 0 ? anims::STILT_STEP_BACK_RIGHT : anims::STILT_STEP_LEFT;
    if (phase == 0) {
        states::play(frame, first, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        if (rest || lower != 0) {
            phase = kPhaseDone;
        } else {
            states::play(frame, second, 5);
            phase = 2;
        }
    } else if (phase == 2 && (states::animDone(control) || lower != 0)) {
        if (rest || lower != 0) {
            phase = kPhaseDone;
        } else {
            states::play(frame, first, 5);
            phase = 1;
        }
    }
    Critter* c = control->getCritter();
    prevProgress = curProgress;
    curProgress = progressOf(c);
    if (drive < stick.scaledMagnitude) {
        // While drive lags behind the stick the clip is slowed: a drive of 0.5 gives a rate of
        // 0.75, and from 0.75 up the rate is 1.
        const float rate = std::min(std::max(drive + 0.25f, 0.0f), 1.0f);
        // A step asked for this tick starts at this rate too.
        if (!frame->empty()) {
            // Copied out before clear, since the changed clip has to be added again in place of
            // the queued one.
            CSAnim a = (*frame)[frame->size() - 1];
            a.rate = rate;
            frame->clear();
            frame->add(a);
        } else {
            control->setAnimRate(rate);
        }
    }
}

void CSStiltsWalk::playStep(const char* suffix) {
    Critter* c = control->getCritter();
    if (c == nullptr || c->species == nullptr) return;
    char name[LevelSwitchRequest::kNameSize];
    const int n = std::snprintf(name, sizeof name, "characters/%s/sounds/%s",
                                c->species->resourceName.c_str(), suffix);
    if (n < 0 || n >= static_cast<int>(sizeof name)) return;
    playSound(name, c->getPos(), false);
}

void CSStiltsWalk::updateState() {
    if (control->getReferenceFrame() == nullptr) {
        // Short gaps in the ground are ridden out: the fall starts on the 16th tick in a row
        // without a reference frame, and one tick with a frame starts the count again.
        if (++offGround > kOffGroundTicks) {
            control->signalTransition(TRANSITION_CHANGE, CS_FALL, nullptr);
            return;
        }
    } else {
        offGround = 0;
    }
    if (phase == kPhaseDone) {
        CSStiltsIdle::ParamBlock block;
        block.leave = lower;
        control->signalTransition(TRANSITION_CHANGE, CS_STILTS_IDLE, &block);
    }
    Critter* c = control->getCritter();
    const int current = c != nullptr ? c->getAnimId() : -1;
    // The left-foot clips sound at 0.588 of the clip; any other clip takes the right-foot point of
    // 0.64.
    if (current == anims::STILT_STEP_LEFT || current == anims::STILT_STEP_BACK_LEFT) {
        if (CSWalk::passed(prevProgress, curProgress, 0.588f)) playStep("stiltsl");
    } else if (CSWalk::passed(prevProgress, curProgress, 0.64f)) {
        playStep("stiltsr");
    }
}

bool CSStiltsWalk::handleMessage(const CSMessage& message) {
    return stiltsHandleMessage(control, message);
}

bool CSStiltsWalk::verifyTransition(int id) {
    if (id == CS_STILTS_OUCH) return true;
    // Answers no, yet has effects: lower makes updateAnimation finish the walk, and the stilts
    // feature bit is cleared at once while the other bits stay. Asking is therefore not a plain
    // query.
    if (id == CS_STILTS_DEACTIVATE) {
        lower = 1;
        if (Critter* c = control->getCritter())
            c->setFeatures(c->getFeatures() & ~uint32_t{FEATURE_QUESSA_STILTS});
    }
    return false;
}

// Lowering.

void CSStiltsDeactivate::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
}

void CSStiltsDeactivate::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anims::STILT_DEACTIVATE, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        mud::GameStateVar::set("showActiveInvention", 1.0f);
        phase = 2;
    }
}

void CSStiltsDeactivate::updateState() {
    if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_IDLE_RESET, nullptr);
}

// Clears what drive has built up, so the next state does not start with it.
void CSStiltsDeactivate::terminate() { states::player(control)->sticks[0].drive = 0.0f; }

// Ouch.

void CSStiltsOuch::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anims::STILT_OUCH, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        phase = 2;
    }
}

void CSStiltsOuch::updateState() {
    // No block is passed, so idle keeps leave at 0 and the child stays on the stilts.
    if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_STILTS_IDLE, nullptr);
}

}  // namespace game
