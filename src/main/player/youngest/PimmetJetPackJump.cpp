/*
 * Flies her through the air on top of the fall mode. The factory pushes the mode, then gives it
 * its launch velocity, start height and death limits. The first update finds state 0 and runs the
 * set-up; later ones advance the flight clock that spaces the thrust effects. Unless a bounce cuts
 * it short, an update places her on her path, picks the animation from her vertical speed and ends
 * in the fall mode's own update.
 */
#include "main/player/youngest/PimmetJetPackJump.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/youngest/PimmetButtBounce.h"
#include "main/player/youngest/PimmetEffects.h"
#include "main/player/youngest/PimmetMovement.h"

namespace game {

namespace {

constexpr float kDegrees = 0.0174533f;
constexpr const char* kLaunchFx = "characters/pimmet_extinguisher/fx_extinguisher_launch";
constexpr const char* kLaunchSfx = "characters/pimmet_extinguisher/fx_extinguisher_launch_sfx";
constexpr const char* kLaunchEndSfx =
    "characters/pimmet_extinguisher/fx_extinguisher_launch_end_sfx";

float tuning(const Critter* c, const char* key, float def, float lo = 0.0f, float hi = 1e6f) {
    return c->species != nullptr ? c->species->config.getFloat(key, def, lo, hi) : def;
}

}  // namespace

int pimmetBounceButton(const Critter* critter) {
    // The range keeps the result a valid index into the controller's buttons. The cast drops any
    // fraction, so 4.7 means button 4.
    const float b = tuning(critter, "buttBounceTrigger", float(BUTTON_ATTACK), 0.0f,
                           float(bent::kControllerButtonCount - 1));
    return static_cast<int>(b);
}

void readPimmetFallLimits(const Critter* critter, FallMode* mode) {
    mode->fallDeathHeight = tuning(critter, "FALL_DEATH_HEIGHT", FallMode::kDefaultDeathHeight);
    mode->fallDeathVelocity =
        tuning(critter, "FALL_DEATH_VELOCITY", FallMode::kDefaultDeathVelocity);
    // The lower bound lies far below zero so that a negative setting gets as far as the clamp: -3
    // becomes 0.
    float blend = tuning(critter, "touchdownAnimBlend", FallMode::kDefaultTouchdownBlend, -1e6f);
    if (blend < 0.0f) blend = 0.0f;
    if (blend > FallMode::kMaxTouchdownBlend) blend = FallMode::kMaxTouchdownBlend;
    mode->touchdownBlend = blend;
}

PimmetJetPackJump* pimmetJetPackJump(PlayerDispatch* dispatch, bool launch) {
    PimmetJetPackJump* m = new PimmetJetPackJump(dispatch);
    dispatch->push(m);
    // This has to be set before the first update, because init reads it to decide on the launch
    // sound.
    m->launch = launch ? 1 : 0;
    Critter* critter = dispatch->getCritter();
    const float speed = launch ? tuning(critter, "jetPackLaunchSpeed", 10.0f)
                               : tuning(critter, "jetPackSquibSpeed", 5.0f);
    // Pitch in degrees, turned to radians below. With the defaults a launch gives about 3.4
    // forward and 9.4 up, while a squib puts its whole 5 into height.
    const float angle = launch ? tuning(critter, "jetPackLaunchAngle", 70.0f, -90.0f, 90.0f)
                               : tuning(critter, "jetPackSquibAngle", 90.0f, -90.0f, 90.0f);
    const float h = mud::coords::heading(critter->getOrient());
    dispatch->setVelocity(mud::coords::forwardAxis(h, angle * kDegrees) * speed);
    m->startHeight = critter->getPos().z;
    readPimmetFallLimits(critter, m);
    m->lethal = 1;
    dispatch->setReferenceFrame(nullptr);
    return m;
}

PimmetJetPackJump::~PimmetJetPackJump() {
    // Tied to destruction, so the end sound plays however the flight ends, as long as there is
    // still a critter.
    if (Critter* critter = getCritter()) firePimmetEffect(kLaunchEndSfx, critter, true);
}

void PimmetJetPackJump::init() {
    Critter* critter = getCritter();
    state = 1;
    critter->setAnim(critteranim::find("jump"), mud::ANIM_RESTART, 0);
    if (critter->body != nullptr)
        critter->body->crossfadeTime = tuning(critter, "jetPackJumpAnimBlend", 0.05f, 0.0f, 5.0f);
    flightTime = 0.0f;
    nextEffectTime = 0.0f;
    effectRepeat = tuning(critter, "jetPackFxRepeat", 0.25f);
    flightControlSpeed = tuning(critter, "flightControlSpeed", 8.0f);
    if (launch) startPimmetEffect(launchSoundEffect, kLaunchSfx, critter, true);
    bounceButton = pimmetBounceButton(critter);
    bounceArmed = 0;
}

bent::DispatchResult PimmetJetPackJump::update() {
    Critter* critter = getCritter();
    if (state == 0)
        init();
    else
        flightTime += frameLength();
    // Both clocks start at 0, so the first effect comes with the first update. The due time grows
    // from its own last value and not from flightTime, which keeps the spacing even: 0, 0.25, 0.5
    // with the default. The limit of -1 lets the thrust run on a little past the peak.
    if (nextEffectTime <= flightTime && dispatch->getVelocity().z > -1.0f) {
        startPimmetEffect(thrustEffect, kLaunchFx, critter, true);
        PimmetEffectTimes::record(flightTime);
        nextEffectTime += effectRepeat;
    }
    // The direction found here is what readStickState works from. When no path is found,
    // pathDirection keeps its last value.
    orientAndMovePimmetToPath(dispatch, critter, critter->getOrient().transformYAxis(),
                              pathDirection);
    // The button must be seen up during this flight before a press counts, so one held since
    // take-off does nothing. A squib arms as well but cannot bounce, since launch is 0.
    if (!(dispatch->controller.buttons[bounceButton] > 0.0f)) {
        bounceArmed = 1;
    } else if (bounceArmed && launch) {
        pimmetButtBounce(dispatch);
        return bent::DISPATCH_POP;
    }
    // The id is read once, so the chain from jump over jump_down to fall moves on by at most one
    // step per update.
    const int anim = critter->getAnimId();
    if (anim == critteranim::find("jump") && dispatch->getVelocity().z < 0.0f)
        critter->setAnim(critteranim::find("jump_down"), mud::ANIM_RESTART, 0);
    else if (anim == critteranim::find("jump_down") && critter->isAnimFinished())
        critter->setAnim(critteranim::find("fall"), mud::ANIM_LOOP, 0);
    return FallMode::update();
}

int PimmetJetPackJump::handleTransitions() {
    // While she still climbs, the fall mode's transitions are not asked at all.
    if (dispatch->getVelocity().z > 0.0f) return -1;
    return FallMode::handleTransitions();
}

void PimmetJetPackJump::readStickState() {
    bent::Vec3f v = dispatch->getVelocity();
    bent::Vec3f out = pathDirection;
    float speed = 0.0f;
    bool turn = false;
    readPimmetStickState(dispatch, pathDirection, out, speed, turn, flightControlSpeed);
    if (speed > 0.0f) {
        const float h = mud::coords::heading(out);
        const bent::Vec3f t = mud::coords::forwardAxis(h, 0.0f) * speed;
        const float k = accelRate() * frameLength();
        // Moves the horizontal velocity a fraction k of the way to the stick's target: from 2
        // towards 8 with k at 0.1 gives 2.6. The vertical part is left alone, and with the stick
        // at rest she keeps her horizontal speed.
        v.x += (t.x - v.x) * k;
        v.y += (t.y - v.y) * k;
        dispatch->desiredHeading = h;
    }
    dispatch->setVelocity(v);
}

}  // namespace game
