/*
 * Alternates between throwing a yarn ball at the active child and a pause spent turning to face
 * it. The update loop runs the handler for the current state, and a handler that returns -1 has
 * changed state and wants the next one run in the same tick. Both handlers rely on the shared
 * timer, which counts seconds since the state was entered. The yarn in the hand is shared too: a
 * throw needs it, puts it away at launch and takes it out again when the clip ends.
 */
#include "main/enemies/SeamstressAttackMission.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/YarnBall.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

float speciesFloat(const Critter* c, const char* key, float def) {
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(key, def) : def;
}

// Brings an angle into -pi up to, but not including, pi. fmod keeps the sign of its input, hence
// the correction below zero. Headings 3.0 and -3.0 differ by 6.0, which becomes about -0.28, the
// short way round.
float wrapPi(float a) {
    float w = std::fmod(a + kPi, 2.0f * kPi);
    if (w < 0.0f) w += 2.0f * kPi;
    return w - kPi;
}

}  // namespace

SeamstressAttackMission::SeamstressAttackMission(Critter* c)
    : attackPause(speciesFloat(c, "attackPause", 2.0f)),
      missileSpeed(speciesFloat(c, "missileSpeed", kDefaultSpeed)),
      quitDistance(speciesFloat(c, "quitDistance", -1.0f)),
      throwTime(speciesFloat(c, "throwTime", 0.3f)) {
    // Written as a negated test so that NaN is replaced as well; aim divides by the square of this
    // speed.
    if (!(missileSpeed > 0.0f)) missileSpeed = kDefaultSpeed;
    if (c != nullptr) {
        c->alert = 1;
        alerted = bent::WeakPtr<mud::Thing>(c);
    }
}

SeamstressAttackMission::~SeamstressAttackMission() {
    // The critter may be gone before the mission, so the flag is cleared through the weak pointer.
    if (mud::Thing* t = alerted.get())
        if (Critter* c = t->isCritter()) c->alert = 0;
}

bent::DispatchResult SeamstressAttackMission::update() {
    for (;;) {
        const int was = state;
        bent::DispatchResult r;
        if (state == THROW)
            r = handleThrow();
        else if (state == PAUSE)
            r = handlePause();
        else
            return bent::DISPATCH_YIELD;
        // The reset marks a fresh state: handleThrow takes a timer of exactly 0 as its cue to
        // start the clip, so the frame time is added just when the state stayed the same.
        if (state != was)
            timer = 0.0f;
        else
            timer += kitFrameSeconds(dispatch);
        if (r != -1) return r;
    }
}

void SeamstressAttackMission::turnToChild(const bent::Vec3f& d) {
    Critter* c = getCritter();
    bent::Quat4f q = c->orientation;
    // Within 0.1 of the child the direction means little, so the present orientation is kept.
    if (d.lengthSquared() > 0.01f) {
        bool done = false;
        q = calcTurnToDirection(q, d, c->species != nullptr ? c->species->turnSpeed : -1.0f, done);
    }
    dispatch->sit(q);
}

bent::DispatchResult SeamstressAttackMission::handleThrow() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (timer == 0.0f) {
        c->setAnim(kThrowAnim, AIBase::kOnceAnim, 0);
    } else if (dispatch->animFinished()) {
        c->activateInvention(kYarn);
        state = PAUSE;
        return -1;
    }
    const Critter* child = getActiveChild();
    if (child == nullptr) return bent::DISPATCH_YIELD;
    turnToChild(
        bent::Vec3f(child->position.x - c->position.x, child->position.y - c->position.y, 0.0f));
    // Putting the yarn away first is what keeps later frames of this throw from launching again.
    // The clip's end is tested earlier, so a throwTime longer than the clip means no ball in that
    // throw.
    if (timer > throwTime && c->getInvention() != nullptr) {
        c->deactivateInvention();
        launchBall();
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult SeamstressAttackMission::handlePause() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // Comes before the child and distance tests, so those can end the mission only while the pause
    // is still running.
    if (timer >= attackPause) {
        state = THROW;
        return -1;
    }
    const Critter* child = getActiveChild();
    if (child == nullptr) return bent::DISPATCH_POP;
    const bent::Vec3f d(child->position.x - c->position.x, child->position.y - c->position.y, 0.0f);
    if (quitDistance > 0.0f && d.lengthSquared() > quitDistance * quitDistance)
        return bent::DISPATCH_POP;
    const float diff = wrapPi(mud::coords::heading(d) - mud::coords::heading(c->orientation));
    if (std::fabs(diff) <= kFacingTolerance) {
        // A turn clip that has only just begun is left to play on, so small movements of the child
        // about the tolerance do not flick between the two clips.
        const bool turnStarted = c->animId == kTurnAnim && c->body != nullptr &&
                                 c->body->getAnimTime() <= kMinTurnAnimTime;
        if (!turnStarted) c->setAnim(kFacingAnim, AIBase::kLoopAnim, 0);
        return bent::DISPATCH_YIELD;
    }
    c->setAnim(kTurnAnim, AIBase::kLoopAnim, 0);
    turnToChild(d);
    return bent::DISPATCH_YIELD;
}

// Raises the target by the drop that gravity causes during a straight flight at this speed. The
// time is distance / speed and the drop half of gravity times its square, which is why kLift is
// half of kBallGravity; change them together. For an offset of (3, 0, 0) at speed 5 the lift is 9
// * 10 / 25 = 3.6, giving (3, 0, 3.6).
bent::Vec3f SeamstressAttackMission::aim(const bent::Vec3f& from, const bent::Vec3f& to,
                                         float speed) {
    const bent::Vec3f d = to - from;
    const double h2 = double(d.x) * d.x + double(d.y) * d.y;
    const double lift = (h2 + double(d.z) * d.z) * kLift / (double(speed) * speed);
    return bent::Vec3f(d.x, d.y, d.z + float(lift));
}

YarnBall* SeamstressAttackMission::launchBall() {
    Critter* c = getCritter();
    const Critter* child = getActiveChild();
    bent::Mat4f gun;
    if (c == nullptr || child == nullptr || !getAttachmentXform(c, kMarker, &gun)) return nullptr;
    ProjectileData* kind = ProjectileData::find(kYarnEffect);
    if (kind == nullptr) {
        static bool reported = false;
        if (!reported) bent::dbg_dprintf("projectiles has no record \"%s\"\n", kYarnEffect);
        reported = true;
        return nullptr;
    }
    const bent::Vec3f p = gun.getTranslation();
    bent::Vec3f v = aim(p, child->position, missileSpeed);
    const float len = std::sqrt(v.lengthSquared());
    // Only the direction of the aim is kept; the ball leaves at missileSpeed however large the
    // lift was.
    if (len > 0.0f) v = v * (missileSpeed / len);
    auto* ball = new YarnBall(p, c->getThingCell(), v, bent::Vec3f(0.0f, 0.0f, -kBallGravity), c);
    ball->init(kind, mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_DETACH_ON_RELEASE, 0);
    return ball;
}

void setupSeamstress(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    auto* control = new HenchmenControl(nullptr, c);
    dispatch->push(control);
    control->setWalkMission(nullptr);
    control->setAttackMission(seamstressAttackMission);
    // The first throw needs yarn already in hand, since handleThrow launches nothing without it.
    c->activateInvention(SeamstressAttackMission::kYarn);
}

void seamstressAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new SeamstressAttackMission(dispatch->getCritter()));
}

}  // namespace game
