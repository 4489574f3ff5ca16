/*
 * Drives a throwing enemy through throw, pause and pickup, over and over, until the pause finds a
 * reason to stop. The base class keeps the state, the clock, the turning and the launch; the egg
 * thrower replaces how the missile is held and how distance and direction are found. Handlers
 * share timer, which holds the seconds spent in the current state and is zero on entry. The
 * missile's effect handle goes from the hand to launchWeapon, which passes it to a projectile or
 * deletes it. The patrol setup at the end hooks this attack into a henchmen control.
 */
#include "main/enemies/ThrowerAttackMission.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/HeldThing.h"
#include "main/inventions/Projectile.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
// Below this ground offset the child counts as straight above or below.
constexpr float kNoOffset = 1e-4f;

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The ground direction from `from` to `to` when it lies within maxAngle
// of the critter's facing, else the facing.
bent::Vec3f towardWithin(const Critter* c, const bent::Vec3f& from, const bent::Vec3f& to,
                         float maxAngle) {
    // Height is dropped, so only the heading counts and the result toward the target is a level
    // unit vector.
    const bent::Vec3f d(to.x - from.x, to.y - from.y, 0.0f);
    const float len = std::sqrt(d.lengthSquared());
    if (len > kNoOffset) {
        // Wrapping matters where headings jump from pi to -pi: 3.1 and -3.1 differ by 6.2 as plain
        // numbers but by only about 0.08 once wrapped, which is within a limit of 0.2.
        const float diff =
            Critter::wrapToAbsPi(mud::coords::heading(d) - mud::coords::heading(c->orientation));
        if (std::fabs(diff) <= maxAngle) return d * (1.0f / len);
    }
    return c->orientation.transformYAxis();
}

const char* nameOf(const Critter* c) {
    return c != nullptr && c->species != nullptr ? c->species->name.c_str() : "?";
}

}  // namespace

const char* getMissileFXPath(const Species* species) {
    return species != nullptr ? species->config.getString("missileFX", nullptr) : nullptr;
}

ThrowerAttackMission::ThrowerAttackMission(Critter* critter) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    // Without a species there is no config to read, and the default is used as it stands.
    const auto read = [s](const char* key, float def, float lo, float hi) {
        return s != nullptr ? s->config.getFloat(key, def, lo, hi) : def;
    };
    // Seconds and distances up to ten minutes or 10000 units; degrees per
    // second up to 100000.
    attackPause = read("attackPause", 2.0f, 0.0f, 600.0f);
    missileGravity = read("missileGravity", 20.0f, 1e-3f, 10000.0f);
    quitDistance = read("quitDistance", -1.0f, -10000.0f, 10000.0f);
    pickTime = read("pickTime", 0.9f, 0.0f, 600.0f);
    throwTime = read("throwTime", 1.8f, 0.0f, 600.0f);
    attackTurnSpeed = read("attackTurnSpeed", 200.0f, 0.0f, 100000.0f);
    // handleThrow goes on to PAUSE only when the animation ends, so a rate of 0 would hold it
    // there. A configured 0 becomes 0.05.
    animRateMultiplier = std::fmax(kMinAnimRate, read("animRateMultiplier", 1.0f, 0.0f, 100.0f));
    if (s != nullptr && pickTime >= throwTime)
        bent::dbg_dprintf(
            "thrower %s: pickTime %.8g is not before throwTime %.8g: it never throws\n",
            nameOf(critter), double(pickTime), double(throwTime));
    // An alert that was already set is left unrecorded, so the destructor will not clear it.
    if (critter != nullptr && critter->alert == 0) {
        critter->alert = 1;
        alerted = bent::WeakPtr<mud::Thing>(critter);
    }
}

ThrowerAttackMission::~ThrowerAttackMission() {
    // The weak pointer gives null once the critter is gone, so a mission that outlives it touches
    // nothing.
    if (mud::Thing* t = alerted.get())
        if (Critter* c = t->isCritter()) c->alert = 0;
}

// One flag serves all faults: after the first message, a different fault in the same mission is
// not printed either.
void ThrowerAttackMission::reportFault(const char* what) {
    if (reported) return;
    reported = true;
    bent::dbg_dprintf("thrower %s: %s\n", nameOf(getCritter()), what);
}

bent::DispatchResult ThrowerAttackMission::update() {
    // A handler returning -1 asks for the new state to run in the same frame; any other result
    // goes back to the dispatch. When a pause is over, PAUSE, PICKUP and the first pass of THROW
    // all run in one update. A handler must change state before returning -1, or it is simply
    // called again.
    for (;;) {
        const int was = state;
        bent::DispatchResult r;
        switch (state) {
            case INIT:
                r = handleInit();
                break;
            case THROW:
                r = handleThrow();
                break;
            case PAUSE:
                r = handlePause();
                break;
            case MOVE:
                r = handleMove();
                break;
            case PICKUP:
                r = handlePickup();
                break;
            default:
                return bent::DISPATCH_YIELD;
        }
        // The reset comes before the next handler runs, so the first pass in a state sees exactly
        // 0 and handleThrow can use that to start its animation.
        if (state != was)
            timer = 0.0f;
        else
            timer += kitFrameSeconds(dispatch);
        if (r != -1) return r;
    }
}

bent::DispatchResult ThrowerAttackMission::handleInit() {
    state = THROW;
    return -1;
}

// In the base class MOVE and PICKUP take no time; a kind that wants a real step overrides them.
bent::DispatchResult ThrowerAttackMission::handleMove() {
    state = PAUSE;
    return -1;
}

bent::DispatchResult ThrowerAttackMission::handlePickup() {
    state = THROW;
    return -1;
}

bent::DispatchResult ThrowerAttackMission::handleThrow() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // The entry pass starts the animation and skips the finished test, so the end of the previous
    // animation is not taken for the end of this throw.
    if (timer == 0.0f) {
        c->setAnim(getAttackThrowAnim(), AIBase::kOnceAnim, 0);
        dispatch->setAnimRate(animRateMultiplier);
    } else if (dispatch->animFinished()) {
        state = PAUSE;
        return -1;
    }
    const Critter* child = getActiveChild();
    // With no child the throw plays to its end without turning or launching, and the following
    // pause deals with the loss.
    if (child == nullptr) return bent::DISPATCH_YIELD;
    turnToFace(child, kTurnTolerance);
    // throwTime is compared with timer, not with animation progress, so animRateMultiplier does
    // not shift the release. If the animation ends first, the missile is still in the hand when
    // PAUSE begins. A launch empties the hand, which keeps later frames of the same throw from
    // launching again.
    if (timer >= throwTime && isWeaponInHand()) {
        // Asked before the hand is emptied, because taking the missile out cannot be undone here.
        if (const char* why = whyNoLaunch()) {
            reportFault(why);
        } else {
            const float distance = calculateThrowDistance();
            launchWeapon(distance, removeWeaponFromHand());
        }
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult ThrowerAttackMission::handlePause() {
    // The time check comes first, so the child and quitDistance are looked at only while the pause
    // is still running.
    if (timer >= attackPause) {
        state = PICKUP;
        return -1;
    }
    Critter* c = getCritter();
    const Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr) return bent::DISPATCH_POP;
    // The default quitDistance of -1 skips this test, leaving a missing child or critter as the
    // only reason to stop.
    if (quitDistance > 0.0f && !isPlayerVisibleToCritter(c, quitDistance, kPi))
        return bent::DISPATCH_POP;
    const int idle = getAttackIdleAnim();
    // Set only when another animation is playing, so the idle loop is not requested anew in each
    // frame.
    if (c->animId != idle) c->setAnim(idle, AIBase::kLoopAnim, 0);
    turnToFace(child, kTurnTolerance);
    return bent::DISPATCH_YIELD;
}

void ThrowerAttackMission::turnToFace(const mud::Thing* thing, float tolerance) {
    const Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr) return;
    dispatch->sit(calcTurnToThing(c, thing, attackTurnSpeed, tolerance));
}

bent::Vec3f ThrowerAttackMission::calculateLaunchDirection(float maxAngle) const {
    const Critter* c = getCritter();
    if (c == nullptr) return bent::Vec3f(0.0f, 1.0f, 0.0f);
    const Critter* child = getActiveChild();
    // With no child the critter's own position stands in as the target; the offset is then zero
    // and towardWithin returns the facing.
    return towardWithin(c, c->position, child != nullptr ? child->position : c->position, maxAngle);
}

const char* ThrowerAttackMission::getWeaponMarker() const { return "m_gun"; }

void ThrowerAttackMission::putWeaponInHand(const char* path) {
    if (Critter* c = getCritter()) c->attachThing(getWeaponMarker(), path);
}

bool ThrowerAttackMission::isWeaponInHand() const {
    const Critter* c = getCritter();
    return c != nullptr && c->getInvention() != nullptr;
}

mud::EffectHandle* ThrowerAttackMission::removeWeaponFromHand() {
    Critter* c = getCritter();
    Invention* held = c != nullptr ? c->getInvention() : nullptr;
    if (held == nullptr) return nullptr;
    // The effect is taken out before the invention is deactivated, so that it can go on with the
    // projectile. The caller has to pass on or delete the handle.
    mud::EffectHandle* handle = held->extractEffect();
    c->deactivateInvention();
    return handle;
}

int ThrowerAttackMission::getAttackIdleAnim() const { return kAttackIdleAnim; }

int ThrowerAttackMission::getAttackThrowAnim() const {
    return dispatch != nullptr ? dispatch->pickAnim(1, 100, true, true) : 100;
}

bent::Vec3f ThrowerAttackMission::handPosition() const {
    const Critter* c = getCritter();
    bent::Mat4f m;
    // Row 3 of the marker's matrix is its world position.
    if (c != nullptr && getAttachmentXform(c, getWeaponMarker(), &m)) return m.getRow(3);
    return c != nullptr ? c->position : bent::Vec3f();
}

// Changes nothing, so it can be asked in each frame. The order of the tests decides which reason
// is reported when several apply.
const char* ThrowerAttackMission::whyNoLaunch() const {
    const Critter* c = getCritter();
    bent::Mat4f m;
    if (c == nullptr || !getAttachmentXform(c, getWeaponMarker(), &m))
        return "no weapon marker: the missile stays in the hand";
    const char* fx = getMissileFXPath(c->species);
    if (fx == nullptr || fx[0] == '\0') return "no missileFX: the missile stays in the hand";
    if (ProjectileData::find(fx) == nullptr)
        return "missileFX has no projectiles record: the missile stays in the hand";
    return nullptr;
}

void ThrowerAttackMission::launchWeapon(float distance, mud::EffectHandle* handle) {
    Critter* c = getCritter();
    bent::Mat4f m;
    const char* fx = c != nullptr ? getMissileFXPath(c->species) : nullptr;
    ProjectileData* kind = ProjectileData::find(fx);
    // launchWeapon owns the handle from the moment it is called, so both early returns delete it.
    // A null handle is fine for delete.
    if (c == nullptr || kind == nullptr || !getAttachmentXform(c, getWeaponMarker(), &m)) {
        reportFault("the missile cannot fly: none launched");
        delete handle;
        return;
    }
    const bent::Vec3f p = m.getRow(3);
    // A level direction keeps the target at launch height: from (2, 3, 1.5) along (0, 1, 0) with
    // distance 10 it is (2, 13, 1.5). This is why calculateThrowDistance must give a range
    // measured at that height, not the plain distance to the child.
    const bent::Vec3f target = p + calculateLaunchDirection(kLaunchMaxAngle) * distance;
    bool solved = false;
    const bent::Vec3f velocity =
        Projectile::calcImpulse(p, target, kLaunchElevation, missileGravity, &solved);
    if (!solved || !finite(p) || !finite(velocity)) {
        reportFault("no arc reaches the aim point: none launched");
        delete handle;
        return;
    }
    // The projectile must fall with the same gravity the impulse was solved for, or it would leave
    // the computed arc.
    Projectile* missile = Projectile::make(p, c->getThingCell(), velocity,
                                           bent::Vec3f(0.0f, 0.0f, -missileGravity), c);
    missile->initWithEffectHandle(handle, kind, kProjectileEffectFlags, 0);
    ++launches;
}

// The egg thrower.

EggThrowerAttackMission::~EggThrowerAttackMission() { delete heldEgg; }

bent::DispatchResult EggThrowerAttackMission::handleThrow() {
    // With the defaults the egg appears once timer reaches 0.9 and goes at 1.8. The hand test
    // stops a new egg in each frame and keeps one left over from an earlier throw; the upper bound
    // stops another being made after the launch. This runs before the base handler, which expects
    // the missile to be in the hand by then.
    if (timer >= pickTime && timer < throwTime && !isWeaponInHand()) {
        const Critter* c = getCritter();
        putWeaponInHand(c != nullptr ? getMissileFXPath(c->species) : nullptr);
    }
    return ThrowerAttackMission::handleThrow();
}

bent::DispatchResult EggThrowerAttackMission::handleMove() {
    Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return bent::DISPATCH_POP;
    // The entry into the run is recognised by the animation, not by timer. It plays once, and its
    // end finishes the step.
    if (c->animId != kRunAnim) {
        c->setAnim(kRunAnim, AIBase::kOnceAnim, 0);
    } else if (dispatch->animFinished()) {
        state = PAUSE;
        return -1;
    }
    const Species* s = c->species;
    // A larger critter covers more ground per stride, so the animation's own speed is scaled
    // before the playback rate is worked out.
    dispatch->setAnimRate(animRateFor(s->runSpeed, s->runAnimSpeed * c->scale));
    bent::Quat4f q = c->orientation;
    if (const Critter* child = getActiveChild()) {
        bent::Vec3f to = child->position - c->position;
        to.z = 0.0f;
        bool faced = false;
        // A child exactly above or below gives no ground direction to turn to, so the orientation
        // stays as it is.
        if (to.lengthSquared() > 0.0f) q = calcTurnToDirection(q, to, s->turnSpeed, faced);
    }
    // The run follows the orientation reached so far, not the straight line to the child, so it
    // curves while the turn is still under way.
    dispatch->tryMoveGravity(q, q.transformYAxis() * s->runSpeed, true, false, true);
    return bent::DISPATCH_YIELD;
}

void EggThrowerAttackMission::putWeaponInHand(const char* path) {
    delete heldEgg;
    heldEgg = nullptr;
    Critter* c = getCritter();
    // A null path ends here with an empty hand and no report; whyNoLaunch names a missing
    // missileFX only when something is held.
    if (c == nullptr || path == nullptr) return;
    Critter::ATTACH_RET result = Critter::ATTACH_OK;
    heldEgg = heldThingFactory(c, getWeaponMarker(), path, result);
    if (heldEgg != nullptr)
        heldEgg->show();
    else
        reportFault(result == Critter::ATTACH_NO_MARKER ? "no weapon marker for the missile"
                                                        : "the missile's effect is not loaded");
}

mud::EffectHandle* EggThrowerAttackMission::removeWeaponFromHand() {
    if (heldEgg == nullptr) return nullptr;
    // The effect is taken out before its holder is deleted. Clearing heldEgg then makes
    // isWeaponInHand false and keeps the destructor from deleting it twice.
    mud::EffectHandle* handle = heldEgg->extractEffect();
    delete heldEgg;
    heldEgg = nullptr;
    return handle;
}

bool EggThrowerAttackMission::isWeaponInHand() const { return heldEgg != nullptr; }

bent::Vec3f EggThrowerAttackMission::leadPoint(const bent::Vec3f& from, const bent::Vec3f& at,
                                               const bent::Vec3f& velocity, float elevation,
                                               float gravity) {
    if (!finite(velocity)) return at;
    bent::Vec3f aim = at;
    // Flight time depends on the aim and the aim on flight time, so the two are refined in turn.
    // At 20 degrees and gravity 20, a target 10 away that recedes at 2 takes about 0.60 s to
    // reach, which moves the aim to 11.21; the next round gives 0.64 s and 11.28, and further
    // rounds hardly change it.
    for (int i = 0; i < kLeadRounds; ++i) {
        bool solved = false;
        const bent::Vec3f v = Projectile::calcImpulse(from, aim, elevation, gravity, &solved);
        const float across = std::sqrt(v.x * v.x + v.y * v.y);
        const bent::Vec3f d = aim - from;
        const float ground = std::sqrt(d.x * d.x + d.y * d.y);
        // Leaves with the last usable aim, which is `at` itself in the first round. A ground speed
        // of zero or NaN must not reach the division below.
        if (!solved || !(across > 0.0f)) return aim;
        const float flight = ground / across;
        // The lead is added to `at`, not to the previous aim, or it would pile up with each round.
        // Vertical velocity is left out, so a jumping child does not raise the aim.
        const bent::Vec3f next = at + bent::Vec3f(velocity.x, velocity.y, 0.0f) * flight;
        if (!finite(next)) return aim;
        aim = next;
    }
    return aim;
}

float EggThrowerAttackMission::rangeAtLaunchHeight(const bent::Vec3f& from, const bent::Vec3f& to,
                                                   float elevation, float gravity) {
    bool solved = false;
    const bent::Vec3f v = Projectile::calcImpulse(from, to, elevation, gravity, &solved);
    const float g = std::fabs(gravity);
    if (!solved || !(g > 0.0f)) return 0.0f;
    // Time up and back down is 2 * v.z / g, multiplied by the ground speed: 15 across and 6 up
    // under gravity 20 give 2 * 15 * 6 / 20 = 9. For a target below the hand this is shorter than
    // its ground distance, since the arc carries on past launch height. An arc that starts
    // downward gives a negative value and so 0.
    const float range = 2.0f * std::sqrt(v.x * v.x + v.y * v.y) * v.z / g;
    return std::isfinite(range) && range > 0.0f ? range : 0.0f;
}

bool EggThrowerAttackMission::aimPoint(bent::Vec3f* out) const {
    const Critter* child = getActiveChild();
    // out is left unwritten without a child, so callers must test the result before using it.
    if (child == nullptr) return false;
    *out = leadPoint(handPosition(), child->position, child->getVelocity(), kLaunchElevation,
                     missileGravity);
    return true;
}

float EggThrowerAttackMission::calculateThrowDistance() const {
    bent::Vec3f aim;
    if (!aimPoint(&aim)) return 0.0f;
    // Uses the hand, elevation and gravity of launchWeapon, so the arc solved there again passes
    // through the aim point.
    return rangeAtLaunchHeight(handPosition(), aim, kLaunchElevation, missileGravity);
}

bent::Vec3f EggThrowerAttackMission::calculateLaunchDirection(float maxAngle) const {
    const Critter* c = getCritter();
    bent::Vec3f aim;
    if (c == nullptr || !aimPoint(&aim))
        return ThrowerAttackMission::calculateLaunchDirection(maxAngle);
    // Faced toward the child, it throws at the lead point, which may lie
    // farther off the facing than the child does.
    const Critter* child = getActiveChild();
    const bent::Vec3f toChild = towardWithin(c, c->position, child->position, maxAngle);
    const bent::Vec3f facing = c->orientation.transformYAxis();
    // towardWithin returns this very facing when the child lies outside maxAngle, so exact
    // equality is enough to detect it. The egg then flies straight ahead and is not led.
    if (toChild.x == facing.x && toChild.y == facing.y && toChild.z == facing.z) return facing;
    // kPi lifts the angle limit for the lead: with the child 0.15 off the facing and the lead
    // point 0.3 off, the throw goes to 0.3. The direction is taken from the hand, where the
    // missile starts.
    return towardWithin(c, handPosition(), aim, kPi);
}

void eggThrowerAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new EggThrowerAttackMission(dispatch->getCritter()));
}

void setupThrowerPatrol(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr) return;
    Critter* c = dispatch->getCritter();
    if (c == nullptr) return;
    mud::AIPath* path =
        validateAndFindPath(args != nullptr && args[0] != '\0' ? args : nullptr, nullptr, nullptr);
    auto* control = new HenchmenControl(path, c);
    dispatch->push(control);
    const int carton = c->attachThing(kEggCartonMarker, kEggCarton);
    // A missing carton is only logged; the patrol still gets its attack below.
    if (carton != Critter::ATTACH_OK)
        bent::dbg_dprintf("thrower %s: no egg carton (%s)\n", nameOf(c),
                          carton == Critter::ATTACH_NO_MARKER ? "the body has no m_eggcarton"
                                                              : "its effect is not loaded");
    control->setAttackMission(eggThrowerAttackMission);
}

}  // namespace game
