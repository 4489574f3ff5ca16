/*
 * Drives her ground movement, with biting, hopping, fidgeting and sliding on slopes. Each update
 * finds the allowed direction, reads the stick against it, lets the transitions end the tick, runs
 * the current state and then updates the slide. The slide is kept in slideVelocity, apart from the
 * dispatch velocity; it is added for a move and taken out again, and is handed over for good when
 * she leaves the ground or jumps. The targeter's detect range is global, so it is changed at setup
 * and restored on destruction.
 */
#include "main/player/youngest/PimmetGroundControlMode.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/TryMoveInfo.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/youngest/PimmetJetPackJump.h"
#include "main/player/youngest/PimmetMovement.h"

namespace game {

namespace {

constexpr float kDegrees = 0.0174533f;
constexpr float kPi = 3.14159265f;

float speciesFloat(const Critter* c, const char* key, float def, float lo, float hi) {
    return c->species != nullptr ? c->species->config.getFloat(key, def, lo, hi) : def;
}

int animNamed(const char* name) { return critteranim::findOrAdd(name, -1, 0); }

bool playing(const Critter* c, int id) { return c->getAnimId() == id && !c->isAnimFinished(); }

}  // namespace

PimmetGroundControlMode::~PimmetGroundControlMode() {
    Targeter* t = Targeter::getGlobalTargeter();
    t->detectRange = t->defaultDetectRange;
}

void PimmetGroundControlMode::calcTimeToFidget() {
    const Critter* c = getCritter();
    float lo = speciesFloat(c, "fidgetMinTime", 5.0f, 0.0f, kMaxFidgetTime);
    float hi = speciesFloat(c, "fidgetMaxTime", 10.0f, 0.0f, kMaxFidgetTime);
    // Species data may give the two times in the wrong order: 10 and 5 still draw from 5 to 10.
    // Equal times skip the random draw.
    if (lo > hi) {
        const float t = lo;
        lo = hi;
        hi = t;
    }
    fidgetTimer = hi > lo ? bent::rrand(lo, hi) : lo;
}

bent::DispatchResult PimmetGroundControlMode::update() {
    Critter* critter = getCritter();
    if (state == 0) {
        Targeter::getGlobalTargeter()->detectRange =
            speciesFloat(critter, "detectRange", 0.5f, 0.0f, 1000.0f);
        state = kStateIdle;
        calcTimeToFidget();
        // The angles become the values updateSliding compares with: 30 degrees gives a sine of
        // 0.5, matched against the vertical part of the slide direction.
        startSlideSine =
            std::sin(speciesFloat(critter, "standingSlideMinAngle", 30.0f, 0.0f, 90.0f) * kDegrees);
        // The stop angle is capped at 89 degrees because the tangent has no finite value at 90.
        stopSlideTangent = std::tan(
            speciesFloat(critter, "standingSlideStopAngle", 20.0f, 0.0f, 89.0f) * kDegrees);
        walkOverrideSine = std::sin(
            speciesFloat(critter, "walkingOveridesSlideAngle", 10.0f, 0.0f, 90.0f) * kDegrees);
    }
    setupPimmetJetPack(critter);
    calculateAllowedDirection(critter->getOrient().transformYAxis());
    readStickState();
    updateStickActiveFrames();
    handlePlatform();
    handleFields();
    handleItems();
    const int r = handleTransitions();
    // Any result but -1 ends the tick before movement and sliding. A suspended mode leaves here
    // too, since handleTransitions then returns a yield.
    if (r != -1) {
        if (SquadController* squad = SquadController::getController())
            squad->modeFlags &= ~SquadController::kAllowSwitch;
        return r;
    }
    handleStates();
    mud::SimCollisionResult ground;
    if (probeGround(&ground)) {
        // Runs after the states have moved her, so the new slide takes effect at the next
        // groundControlMoveLocal.
        updateSliding(ground.normal);
    } else {
        // Without ground the slide becomes ordinary velocity, which keeps her momentum; clearing
        // it prevents it from being added twice.
        dispatch->setVelocity(dispatch->getVelocity() + slideVelocity);
        slideVelocity = bent::Vec3f();
    }
    return bent::DISPATCH_YIELD;
}

void PimmetGroundControlMode::calculateAllowedDirection(const bent::Vec3f& F) {
    Critter* critter = getCritter();
    // A path takes precedence; the wall tests below run only when this call returns false.
    if (orientAndMovePimmetToPath(dispatch, critter, F, allowedDirection)) return;
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) {
        allowedDirection = F;
        return;
    }
    const bent::Vec3f p = critter->getPos();
    mud::SimCollisionResult right, left;
    // Feels for walls to the right and left, as far as the facing is long. For a facing of (0, 1)
    // the ends are (1, 0) and (-1, 0) away.
    const bool r = tree->collideSegment(critter, p, p + bent::Vec3f(F.y, -F.x, 0.0f),
                                        TryMoveInfo::kSolidMask, &right);
    const bool l = tree->collideSegment(critter, p, p + bent::Vec3f(-F.y, F.x, 0.0f),
                                        TryMoveInfo::kSolidMask, &left);
    // Each wall normal is turned a quarter so that it runs along the wall in her direction: a
    // right wall with normal (-1, 0) gives (0, 1). The values are used only when their segment
    // hit.
    const bent::Vec3f R(right.normal.y, -right.normal.x, 0.0f);
    const bent::Vec3f T(-left.normal.y, left.normal.x, 0.0f);
    if (r && l) {
        const bent::Vec3f sum = R + T;
        // Between two walls she follows the middle of both directions; if they cancel out, the
        // zero sum is kept to avoid dividing by its length.
        allowedDirection = sum.lengthSquared() > 0.0f ? sum.normalized() : sum;
    } else if (l) {
        allowedDirection = T;
    } else if (r) {
        allowedDirection = R;
    } else {
        allowedDirection = F;
    }
}

void PimmetGroundControlMode::readStickState() {
    bent::Vec3f out = allowedDirection;
    readPimmetStickState(dispatch, allowedDirection, out, desiredSpeed, turnAround, -1.0f);
    // With no speed asked for, the old heading stays, so releasing the stick does not turn her.
    if (desiredSpeed > 0.0f) dispatch->desiredHeading = mud::coords::heading(out);
}

bent::Vec3f PimmetGroundControlMode::groundControlMoveLocal(bent::Vec3f velocity) {
    // The base moves with walking and sliding combined, then the slide is taken out of the
    // dispatch velocity, so the next call does not add it on top of itself.
    const bent::Vec3f p = GroundControlBase::groundControlMoveLocal(velocity + slideVelocity);
    dispatch->setVelocity(dispatch->getVelocity() - slideVelocity);
    return p;
}

void PimmetGroundControlMode::setWalkAnim(float speed) {
    // Lets a hop play out, as a walk clip requested each tick would cut it short.
    if (playing(getCritter(), animNamed("hop"))) return;
    GroundControlMode::setWalkAnim(speed);
}

int PimmetGroundControlMode::handleTransitions() {
    if (suspended) return bent::DISPATCH_YIELD;
    // The order sets the priority, since the first probe to return true skips the rest and the
    // turn below. probeBite only selects the bite state and returns false, so the later probes
    // still run.
    if (probeFall() || probeJump() || probeAttack() || probeAction() || probeBite() ||
        probeLaunch() || probeFirstPerson())
        return bent::DISPATCH_RUN;
    probePimmetTurn();
    return -1;
}

bool PimmetGroundControlMode::probeFall() {
    if (!GroundControlMode::probeFall()) return false;
    getCritter()->setAnim(critteranim::find("fall"), mud::ANIM_LOOP, 0);
    // Leaves the mode idle, so a later update does not resume a walk or bite from before the fall.
    state = kStateIdle;
    return true;
}

bool PimmetGroundControlMode::probeJump() {
    bent::ControllerState& c = dispatch->controller;
    if (!buttonFresh(c, BUTTON_JUMP)) return false;
    buttonPressed(&c, BUTTON_JUMP);
    Critter* critter = getCritter();
    if (!pimmetHasJumper()) {
        critter->setAnim(animNamed("hop"), mud::ANIM_RESTART, 0);
        // With no crossfade the hop shows at once. Returning false keeps her in ground control, so
        // the hop is only an animation.
        if (critter->body != nullptr) critter->body->crossfadeTime = 0.0f;
        return false;
    }
    // The jump starts from the dispatch velocity, so the slide must be merged before it is pushed.
    dispatch->setVelocity(dispatch->getVelocity() + slideVelocity);
    slideVelocity = bent::Vec3f();
    pimmetJetPackJump(dispatch, true);
    return true;
}

bool PimmetGroundControlMode::probeBite() {
    if (buttonFresh(dispatch->controller, BUTTON_BITE)) state = kStateBite;
    return false;
}

bool PimmetGroundControlMode::probePimmetTurn() {
    if (!turnAround) return false;
    Critter* critter = getCritter();
    const bent::Quat4f q = critter->getOrient();
    // This is the orientation multiplied by a half turn about z: the identity (0, 0, 0, 1) becomes
    // (0, 0, 1, 0). It is normalized afterwards so that rounding errors do not build up over
    // repeated turns.
    bent::Quat4f turned(q.y, -q.x, q.w, -q.z);
    const float n = std::sqrt(dot(turned, turned));
    if (n > 0.0f) turned = bent::Quat4f(turned.x / n, turned.y / n, turned.z / n, turned.w / n);
    const bent::Vec3f p = critter->getPos();
    critter->warp(p, nullptr, p - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius()), turned,
                  critter->getThingCell(), critter->navCell);
    // Without this the old heading would steer her back round.
    dispatch->desiredHeading = mud::coords::heading(turned);
    return false;
}

void PimmetGroundControlMode::handleStates() {
    // Repeats until a pass leaves the state unchanged, so a new state acts in the same tick. Idle
    // and walk cannot alternate forever, because one change needs a desired speed other than 0 and
    // the other needs it to be 0.
    for (;;) {
        const int s = state;
        switch (s) {
            case kStateIdle:
                // The stick must have been active for more than 5 ticks, so a brief tap does not
                // start a walk.
                if (desiredSpeed != 0.0f && stickActiveTicks > 5)
                    state = kStateWalk;
                else
                    handleIdle();
                break;
            case kStateWalk: {
                const bent::Vec3f v = dispatch->getVelocity();
                // Compares squared speed, so the limit is 0.01 units per second; she stays in the
                // walk state while still coasting faster than that.
                if (v.x * v.x + v.y * v.y < 0.0001f && desiredSpeed == 0.0f) {
                    state = kStateIdle;
                    calcTimeToFidget();
                } else {
                    handleWalk();
                }
                break;
            }
            case kStateBite:
                handleBite();
                break;
            default:
                break;
        }
        if (state == s) return;
    }
}

void PimmetGroundControlMode::handleBite() {
    Critter* critter = getCritter();
    // Once the clip has ended, only a fresh press starts another bite; otherwise she returns to
    // idle within the same tick.
    if (!playing(critter, critteranim::find("attack"))) {
        if (!buttonFresh(dispatch->controller, BUTTON_BITE)) {
            state = kStateIdle;
            return;
        }
        triggerFreshBite();
    }
    const float dt = frameLength();
    float h = mud::coords::heading(critter->getOrient());
    const float T = dispatch->desiredHeading;
    if (T != h) {
        // Wraps the difference to the shorter way round. From heading -3 to 3 it is 6, which
        // becomes about -0.28. std::fmod keeps the sign of its input, hence the correction for
        // negative results.
        float d = std::fmod(T - h + kPi, 2.0f * kPi);
        if (d < 0.0f) d += 2.0f * kPi;
        if (std::isfinite(d)) h += (d - kPi) * dt * kTurnRate;
    }
    // Stops her own movement during the bite, but groundControlMoveLocal still adds the slide, so
    // she keeps sliding on a slope.
    dispatch->setVelocity(bent::Vec3f());
    desiredSpeed = 0.0f;
    const bent::Vec3f p = groundControlMoveLocal(bent::Vec3f());
    critter->move(dt, p, mud::coords::orient(h, 0.0f, 0.0f));
}

void PimmetGroundControlMode::triggerFreshBite() {
    Critter* critter = getCritter();
    critter->setAnim(critteranim::find("attack"), mud::ANIM_RESTART, 0);
    mud::Thing* target = Targeter::getGlobalTargeter()->attackTarget.get();
    // Critter targets get no message here; the others are hit once, as the clip starts.
    if (target == nullptr || target->isCritter() != nullptr) return;
    TandrelDamageMessage hit(critter, critter->getPos(), 1, -1, 3);
    target->onMessage(hit);
}

void PimmetGroundControlMode::updateIdleAnim() {
    Critter* critter = getCritter();
    if (playing(critter, animNamed("hop")) || playing(critter, critteranim::find("push_finish")))
        return;
    // A positive timer counts down to a fidget. At 0 or below, a fidget has been started, and a
    // new time is drawn only after its clip ends.
    if (fidgetTimer > 0.0f) {
        fidgetTimer -= frameLength();
        if (fidgetTimer > 0.0f) {
            GroundControlMode::updateIdleAnim();
            return;
        }
        int k = bent::irand(1, 4);
        // Steps over the number used last: after 2, draws of 1, 2 and 3 become 1, 3 and 4. Numbers
        // outside 2 to 4 use the first clip.
        if (k >= lastFidget) ++k;
        lastFidget = k;
        static const char* const names[] = {"fidget_1", "fidget_2", "fidget_3", "fidget_4"};
        critter->setAnim(animNamed(k >= 2 && k <= 4 ? names[k - 1] : names[0]), mud::ANIM_RESTART,
                         0);
        return;
    }
    if (critter->isAnimFinished()) calcTimeToFidget();
}

void PimmetGroundControlMode::updateSliding(bent::Vec3f N) {
    Critter* critter = getCritter();
    bent::Vec3f S = calcSlideDirection(N, allowedDirection);
    const float speed = slideVelocity.length();
    if (speed > 0.0f) {
        const float d = dot(slideVelocity / speed, S);
        // Keeps only the part of the slide that lies along the current slope: speed 4 at a cosine
        // of 0.5 leaves 2. With a negative cosine the direction is flipped, so S points the way
        // she is moving.
        slideVelocity = S * (speed * d);
        if (d < 0.0f) S = -S;
    }
    const float s = -S.z;
    const bool sliding = slideVelocity != bent::Vec3f();
    // Only a slide that has not begun needs the start angle; one under way goes on to the
    // calculation with the lower stop angle, so she does not flicker between the two near one
    // limit.
    if (!sliding && std::fabs(s) <= startSlideSine) return;
    // On a gentle slope, walking faster than 1 unit per second absorbs the slide into the walking
    // velocity.
    if (sliding && std::fabs(S.z) < walkOverrideSine &&
        dispatch->getVelocity().lengthSquared() > 1.0f) {
        dispatch->setVelocity(dispatch->getVelocity() + slideVelocity);
        slideVelocity = bent::Vec3f();
        return;
    }
    const float g = speciesFloat(critter, "standingSlideGravity", 20.0f, 0.0f, 1000.0f);
    const float c = std::sqrt(S.x * S.x + S.y * S.y);
    const float a = calcSlideAccelaration(s, c, stopSlideTangent, g);
    const bent::Vec3f D = S * (a * frameLength());
    // On slopes up to the start angle, a change larger than the slide itself ends it: a slide of
    // 0.1 with a braking step of 0.2 becomes 0 instead of running backwards at 0.1.
    if (a != 0.0f && std::fabs(s) <= startSlideSine &&
        D.lengthSquared() > slideVelocity.lengthSquared())
        slideVelocity = bent::Vec3f();
    else
        slideVelocity += D;
}

}  // namespace game
