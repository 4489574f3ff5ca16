/*
 * Drives two combat states, the bopper swing and the strafe around a target. In both,
 * updateMovement fills the frame's velocity and rotation, updateAnimation picks the animation and
 * updateState asks the control for the next state. The swing keeps counters between ticks, so its
 * one-time steps hang on ticks, phase and invulnerabilityGiven. The strafe keeps only the target
 * found at its start and leads into the attack when the attack button is let go.
 */
#include "main/player/elders/AttackStates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Targeter.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/elders/ElderSupport.h"
#include "main/player/states/StateSupport.h"

namespace game {

namespace {

constexpr unsigned kSolid = 0x10;

// A NaN turn passes through both comparisons unchanged, so callers test the result with isfinite.
float clampTurn(float turn, float limit) { return std::min(std::max(turn, -limit), limit); }

// A missing body or a non-finite value counts as progress 0, the start of the animation.
float progressOf(const Critter* c) {
    if (c == nullptr || c->body == nullptr) return 0.0f;
    const float p = c->body->getAnimProgress();
    return std::isfinite(p) ? p : 0.0f;
}

float lengthOf(const bent::Vec3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Bopper attack.

void CSBopperAttack::init(const CSParamBlock*) {
    bubbleStart.init("* bopper/inv. bubble start time", 0.0f);
    bubbleDuration.init("* bopper/inv. bubble duration", 1.0f);
}

void CSBopperAttack::updateMovement(CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    NewPlayerControl* player = states::player(control);
    const float dt = states::tickSeconds(control);
    // The first movement tick restarts the trail counters and takes over the speed the critter
    // arrived with; later ticks only let that speed fade.
    if (ticks == 0) {
        trailTicks = 0;
        trailEffects = 0;
        carryVelocity = CritterStateControl::finiteVelocity(control->getVelocity());
    }
    attackTarget = Targeter::getGlobalTargeter()->attackTarget.get();

    bent::Vec3f t(0.0f, 0.0f, 0.0f);
    bent::Quat4f r;
    if (c->body != nullptr && dt > 0.0f) c->body->getMotionDelta(dt, &t, &r, nullptr);
    const bent::Quat4f turned = c->getOrient() * r;
    bent::Vec3f root(0.0f, 0.0f, 0.0f);
    // The animation's displacement over dt becomes a velocity, turned into world space: 0.1 units
    // in 0.05 seconds give 2 per second. With dt 0 there is no root motion.
    if (dt > 0.0f) turned.transform(t * (1.0f / dt), &root);

    float turn = 0.0f;
    const float limit = kTurnRate * dt;
    const float current = mud::coords::heading(turned);
    // A target always wins over the stick. Without one the stick steers only after the first tick
    // and in the first quarter of the animation, so the swing is then committed. The difference is
    // wrapped before clamping, so the turn goes the short way round.
    if (mud::Thing* target = attackTarget.get()) {
        const bent::Vec3f to = target->getPos() - c->getPos();
        if (to.x * to.x + to.y * to.y > 1e-8f)
            turn = clampTurn(NewPlayerControl::wrap(mud::coords::heading(to) - current), limit);
    } else if (ticks > 0 && progressOf(c) < 0.25f) {
        const NewPlayerControl::StickInput& stick = player->sticks[0];
        turn = clampTurn(
            NewPlayerControl::wrap(stick.worldHeading - current) * stick.scaledMagnitude, limit);
    }
    if (!std::isfinite(turn)) turn = 0.0f;

    // The carried speed is used in full on the first tick and shrunk after each use, per tick and
    // not per second.
    frame->velocity = carryVelocity + root * kRootShare;
    frame->rotation = r * mud::coords::orient(turn, 0.0f, 0.0f);
    carryVelocity = carryVelocity * kCarryDecay;

    const float speed = lengthOf(frame->velocity);
    // Stops the swing at a ledge. The probe starts half the bounding box's diagonal ahead and goes
    // down along the body's axis; with a diagonal of 2 and a speed of 4, the velocity is scaled by
    // 1/4 to reach one unit ahead. No solid hit cancels the velocity but keeps the rotation. An
    // inverted box gives a half of 0 and probes from the critter's own position.
    if (std::isfinite(speed) && speed > elders::kMinDirection) {
        const bent::BoundingBox& box = c->getBooBounds();
        const float half = box.max.x >= box.min.x ? 0.5f * lengthOf(box.max - box.min) : 0.0f;
        const bent::Vec3f from = c->getPos() + frame->velocity * (half / speed);
        mud::SimCollisionResult hit;
        if (!elders::probeSegment(c, from, from + c->getOrient().transformZAxis() * -kLedgeProbe,
                                  kSolid, &hit))
            frame->velocity = bent::Vec3f(0.0f, 0.0f, 0.0f);
    }
    ++ticks;
}

void CSBopperAttack::updateAnimation(CSAnimationFrame* frame) {
    // phase lets this run once per swing, so the invention is activated together with the attack
    // animation and not again.
    if (phase != 0) return;
    Critter* c = control->getCritter();
    if (c != nullptr && c->getInvention() != nullptr) c->getInvention()->activate();
    states::play(frame, anims::ATTACK_1, 5, 0.0f);
    phase = 1;
}

void CSBopperAttack::updateState() {
    Critter* c = control->getCritter();
    if (states::animDone(control))
        control->signalTransition(TRANSITION_CHANGE, CS_IDLE_RESET, nullptr);
    const float progress = progressOf(c);
    // start: animation progress, default 0; duration: seconds, 0 .. 1e6,
    // default 1.
    if (invulnerabilityGiven == 0 && progress > mud::checkedFloat(bubbleStart.get(), 0.0f)) {
        invulnerabilityGiven = 1;
        states::player(control)->setTempInvulnerable(
            mud::checkedFloat(bubbleDuration.get(), 1.0f, 0.0f, 1e6f), false);
    }
    const bent::Vec3f& v = control->moveProbe.newVelocity;
    trailStep(progress, v.x != 0.0f || v.y != 0.0f || v.z != 0.0f);
}

// Counts only moving ticks between 45 and 65 percent of the animation. A count of 1 has a bit in
// common with 5 and is held back; a count of 2 has none, starts an effect and resets, so every
// second counted tick makes one until kMaxTrailEffects is reached.
bool CSBopperAttack::trailStep(float progress, bool moving) {
    if (!(progress > 0.45f && progress < 0.65f) || !moving) return false;
    ++trailTicks;
    if ((trailTicks & 5) != 0 || trailEffects >= kMaxTrailEffects) return false;
    trailTicks = 0;
    startTrailEffect();
    ++trailEffects;
    return true;
}

void CSBopperAttack::startTrailEffect() {
    Critter* c = control->getCritter();
    if (c == nullptr || c->species == nullptr) return;
    char name[LevelSwitchRequest::kNameSize];
    const int n = std::snprintf(name, sizeof name, "%sfx_attack_1", c->species->effectDir.c_str());
    // snprintf returns the length it needed, so a value of the buffer size or more means the name
    // was cut. No effect is better than one looked up by a shortened name.
    if (n < 0 || n >= static_cast<int>(sizeof name)) return;
    twig::CellSet cells;
    c->getEffectCells(&cells);
    bent::Mat4f world;
    c->getWorldMatrix(&world);
    mud::EffectHandle effect;
    effect.init(name, cells, 0, nullptr, &world, c->getScheduler(),
                static_cast<int>(c->getBucket()));
    effect.stop(false);
}

// Strafe.

void CSStrafe::init(const CSParamBlock*) {
    // Chosen once for the whole strafe, unlike the swing, which asks the targeter on every tick.
    // If the critter goes away the link gives null and the strafe holds its own heading.
    target = Targeter::getGlobalTargeter()->getAttackTargetAsCritter();
}

void CSStrafe::updateMovement(CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    const float dt = states::tickSeconds(control);
    const float own = mud::coords::heading(c->getOrient());
    float wanted = own;
    if (Critter* t = target.get()) {
        const bent::Vec3f to = t->getPos() - c->getPos();
        if (to.x * to.x + to.y * to.y > 1e-8f) wanted = mud::coords::heading(to);
    }
    // The stick scales the turn after clamping, so a centred stick does not turn at all and a
    // half-pushed one turns at no more than half the limit.
    float turn =
        clampTurn(NewPlayerControl::wrap(wanted - own), kTurnRate * dt) * stick.scaledMagnitude;
    if (!std::isfinite(turn)) turn = 0.0f;
    frame->rotation = mud::coords::orient(turn, 0.0f, 0.0f);
    const float side = stick.x > 0.0f ? 1.0f : stick.x < 0.0f ? -1.0f : 0.0f;
    const float walk = c->species != nullptr ? c->species->walkSpeed : 1.0f;
    // Sideways is taken from the orientation after this tick's turn, so the path bends around the
    // target. With a walk speed of 2, a drive of 0.5 and the stick to the left, the critter moves
    // at -1 along this axis.
    const bent::Vec3f x = (c->getOrient() * frame->rotation).transformXAxis();
    frame->velocity = x * (side * stick.drive * (std::isfinite(walk) ? walk : 1.0f));
}

void CSStrafe::updateAnimation(CSAnimationFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    const bent::Vec3f v = control->getVelocity();
    const bent::Vec3f x = c->getOrient().transformXAxis();
    // The side comes from the actual velocity along the body's x axis, so a blocked critter shows
    // the idle pose even with the stick pushed.
    const float along = v.x * x.x + v.y * x.y + v.z * x.z;
    int anim = along > 0.0f   ? anims::STRAFE_RIGHT
               : along < 0.0f ? anims::STRAFE_LEFT
                              : anims::STRAFE_IDLE;
    Critter* t = target.get();
    const bool down = t != nullptr && ((t->species != nullptr && t->species->targetDown) ||
                                       AIBase::isGroupedAnim(t->getAnimId(), 0x4000));
    // Against a downed target a variant from the same animation group is picked; if the animation
    // has no info, the plain one stays.
    if (down) {
        const CritterAnimInfo* info = critteranim::info(anim);
        if (info != nullptr) anim = control->pickAnim(info->groupFlags | 0x1000, anim, false, true);
    }
    const float walk = c->species != nullptr ? c->species->walkSpeed : 0.0f;
    const float speed = std::fabs(along);
    float rate = 1.0f;
    // Matches the steps to the ground speed: moving at 1 with a walk speed of 2 plays at half
    // rate. Standing still, or without a usable walk speed, the rate stays 1.
    if (speed > 0.0f && std::isfinite(walk) && walk > 0.0f) rate = speed / walk;
    CSAnim a;
    a.rate = std::isfinite(rate) ? rate : 1.0f;
    a.animFlags = 2;
    a.anim = anim;
    frame->add(a);
}

void CSStrafe::updateState() {
    bent::ControllerState* pad = states::player(control)->pad();
    // Letting go of the attack button launches the attack. The return keeps an action press in the
    // same tick from also asking for idle.
    if (states::buttonValue(pad, BUTTON_ATTACK) <= 0.0f) {
        control->signalTransition(TRANSITION_CHANGE, CS_ATTACK, nullptr);
        return;
    }
    if (buttonPressed(pad, BUTTON_ACTION))
        control->signalTransition(TRANSITION_CHANGE, CS_IDLE, nullptr);
}

}  // namespace game
