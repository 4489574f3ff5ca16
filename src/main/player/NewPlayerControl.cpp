/*
 * Drives the player character from pad input through a set of states. update blends the camera
 * heading, reads both sticks relative to it and turns ground contact and buttons into state
 * changes. processMovementFrame adds wind in the air and keeps the navigation cell current through
 * updateNavCell. handleMessage turns damage into lost group health and a hurt state, and a defeat
 * into its animation. An attack runs over lookAtMode: attack starts the turn, updateSpineJoint
 * aims the spine bone, and attackFinished fires once the mode says facing, then reports the end.
 */
#include "main/player/NewPlayerControl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/InvulnerabilityTask.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Item.h"
#include "main/inventions/Targeter.h"
#include "main/levels/LevelSwitch.h"
#include "main/nav/Cell.h"
#include "main/nav/Path.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/SquadController.h"
#include "main/player/states/GeneralStates.h"
#include "main/player/states/MoveStates.h"
#include "main/player/states/StateSupport.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

bent::DebugOption& enableLookAtTarget() {
    static bent::DebugOption o("enable look at target", 0, 0, 2);
    return o;
}
bent::DebugOption& enableWind() {
    static bent::DebugOption o("enable wind", 0, 0, 2);
    return o;
}
bent::DebugOption& navSearchDisabled() {
    static bent::DebugOption o("navigation/player search disable", 0, 0, 2);
    return o;
}
bent::DebugOption& cheatButtons() {
    static bent::DebugOption o("enable cheat buttons");
    return o;
}

// std::min and std::max hand back a NaN given as their first argument, so a NaN has to be replaced
// before a clamp, not after it.
float finiteOr(float v, float def) { return std::isfinite(v) ? v : def; }

}  // namespace

bool cheatButtonsEnabled() { return cheatButtons().get() != 0; }

// Each option is a static built on the first call of its function, so calling them here creates
// them without waiting for the first read.
void registerNewPlayerControlValues() {
    enableLookAtTarget();
    enableWind();
    navSearchDisabled();
    cheatButtons();
}

// Returns literals, so nothing is to be freed. An id without a case gives "unknown", even one the
// constructor registers, such as CS_PLAY_ANIM or CS_DEFEAT.
const char* stateName(int id) {
    switch (id) {
        case CS_WALK:
            return "CS_WALK";
        case CS_SKID:
            return "CS_SKID";
        case CS_FIDGET:
            return "CS_FIDGET";
        case CS_IDLE_RESET:
            return "CS_IDLE_RESET";
        case CS_IDLE:
            return "CS_IDLE";
        case CS_JUMP:
            return "CS_JUMP";
        case CS_JUMP_GLIDE:
            return "CS_JUMP_GLIDE";
        case CS_JUMP_LAND:
            return "CS_JUMP_LAND";
        case CS_FALL:
            return "CS_FALL";
        case CS_STRAFE:
            return "CS_STRAFE";
        case CS_ATTACK:
            return "CS_ATTACK";
        case CS_STILTS_IDLE:
            return "CS_STILTS_IDLE";
        case CS_STILTS_WALK:
            return "CS_STILTS_WALK";
        case CS_STILTS_ACTIVATE:
            return "CS_STILTS_ACTIVATE";
        case CS_STILTS_DEACTIVATE:
            return "CS_STILTS_DEACTIVATE";
        case CS_CHEAT:
            return "CS_CHEAT";
        case CS_FREEZEPLAYER:
            return "CS_FREEZEPLAYER";
        case CS_FIRSTPERSON:
            return "CS_FIRSTPERSON";
        case CS_OUCH:
            return "CS_OUCH";
        default:
            return "unknown";
    }
}

// Brings an angle in radians into [-pi, pi); a non-finite one gives 0. For 3.5: 3.5 + pi is 6.64,
// the remainder by two pi is 0.36, and taking pi off leaves -2.78, the same direction.
float NewPlayerControl::wrap(float a) {
    if (!std::isfinite(a)) return 0.0f;
    float r = std::fmod(a + kPi, kTwoPi);
    // std::fmod keeps the sign of its first argument, so a negative sum needs one more turn. For a
    // tiny negative remainder the addition can round to a full turn, which is why the return still
    // tests for pi.
    if (r < 0.0f) r += kTwoPi;
    r -= kPi;
    return r >= kPi ? -kPi : r;
}

// With no critter or no body the answer is true, so a state that waits for its clip does not wait
// forever.
bool stateAnimFinished(const Critter* c) {
    if (c == nullptr || c->isAnimFinished()) return true;
    if (c->body == nullptr) return true;
    // A looping clip never plays out, and one of no length has no end.
    if ((c->body->getAnimFlags() & 2) != 0) return true;
    // Written as a negated comparison so that a NaN duration counts as finished too.
    return !(c->body->getAnimDuration() > 0.0f);
}

void NewPlayerControl::StickInput::read(float sx, float sy, float camera, float previous,
                                        float dt) {
    x = finiteOr(sx, 0.0f);
    y = finiteOr(sy, 0.0f);
    magnitude = std::sqrt(x * x + y * y);
    // Rescales what lies beyond the dead zone so that speed starts from 0 at its edge instead of
    // jumping. With a dead zone of 0.2, a magnitude of 0.6 gives 0.4 / 0.8 = 0.5. A stick in the
    // corner, (1, 1), has magnitude 1.41, hence the cap below.
    scaledMagnitude = magnitude <= deadZone ? 0.0f : (magnitude - deadZone) / (1.0f - deadZone);
    scaledMagnitude = std::min(scaledMagnitude, 1.0f);
    stickHeading = mud::coords::heading(bent::Vec2f(x, y));
    worldHeading = wrap(stickHeading + camera);
    const bent::Vec3f dir = mud::coords::orient(worldHeading, 0.0f, 0.0f).transformYAxis();
    worldDirX = dir.x;
    worldDirY = dir.y;
    // Compares raw stick headings, not world ones, so a turning camera alone does not count as the
    // player changing direction.
    headingChange = std::fabs(wrap(stickHeading - previous));
    // The rate grows with the distance still to cover, so a large stick movement is followed
    // quickly and small jitter is mostly smoothed away.
    bent::integrate_damper(&smoothX, x, dt, smoothingGain * std::fabs(x - smoothX));
    bent::integrate_damper(&smoothY, y, dt, smoothingGain * std::fabs(y - smoothY));
    bent::Vec3f w;
    mud::coords::orient(camera, 0.0f, 0.0f).transform(bent::Vec3f(x, y, 0.0f), &w);
    worldX = w.x;
    worldY = w.y;
    const float target = scaledMagnitude < driveThreshold ? 0.0f : scaledMagnitude;
    // Rising and falling use separate rates, and a stick under driveThreshold aims at 0. drive
    // therefore fades out after release rather than dropping at once.
    const float rate = target < drive ? driveFallRate : driveRiseRate;
    bent::integrate_damper(&drive, target, dt, rate);
    drive = std::min(std::max(finiteOr(drive, 0.0f), 0.0f), 1.0f);
}

NewPlayerControl::NewPlayerControl() {
    registerState(CS_IDLE, CSIdle::creator);
    registerState(CS_IDLE_RESET, CSIdleReset::creator);
    registerState(CS_JUMP, CSJump::creator);
    registerState(CS_JUMP_LAND, CSJumpLand::creator);
    registerState(CS_FALL, CSFall::creator);
    registerState(CS_SKID, CSSkid::creator);
    registerState(CS_WALK, CSWalk::creator);
    registerState(CS_FIDGET, CSFidget::creator);
    registerState(CS_CHEAT, CSCheat::creator);
    registerState(CS_FREEZEPLAYER, CSFreezePlayer::creator);
    registerState(CS_FIRSTPERSON, CSFirstPerson::creator);
    registerState(CS_OUCH, CSOuch::creator);
    registerState(CS_PLAY_ANIM, CSPlayAnim::creator);
    registerState(CS_DEFEAT, CSDefeat::creator);
    registerState(CS_ACTIVATE_INVENTION, CSActivateInvention::creator);
    registerState(CS_DEACTIVATE_INVENTION, CSDeactivateInvention::creator);
    defaultState = CS_IDLE_RESET;
    // Read once per control. A duration of 0 or less makes updateCameraHeading take the new
    // camera's heading at once.
    cameraSwitchDuration =
        states::tableFloat("cameraSwitch", "camera_switch_duration", 0.5f, -1e6f, 1e6f);
    windSpeed.init("windspeed", 0.0f);
    windDirX.init("winddirx", 0.0f);
    windDirY.init("winddiry", 0.0f);
    windDirZ.init("winddirz", 0.0f);
}

NewPlayerControl::~NewPlayerControl() { lookAtTarget.reset(); }

NewPlayerControl* makeNewPlayerControl() { return new NewPlayerControl(); }

// Makes an idle state whose weapon flag matches what the critter holds. params must be null or a
// CSIdle::ParamBlock, since it is cast without a check.
CritterState* newIdleCreator(CritterStateControl* owner, const CSParamBlock* params) {
    const Critter* c = owner != nullptr ? owner->getCritter() : nullptr;
    const Invention* held = c != nullptr ? c->getInvention() : nullptr;
    const bool weapon = held != nullptr && held->isWeapon();
    const CSIdle::ParamBlock* given = static_cast<const CSIdle::ParamBlock*>(params);
    if (weapon && (given == nullptr || given->weapon == 0)) {
        // The caller's block is const, so the flag is set on a copy that keeps its other fields.
        // The copy dies on return: the creator must not hold on to the pointer.
        CSIdle::ParamBlock block;
        if (given != nullptr) block = *given;
        block.weapon = 1;
        return CSIdle::creator(owner, &block);
    }
    return CSIdle::creator(owner, params);
}

// An override wins over the selected pad. Callers still have to allow for a null result.
bent::ControllerState* NewPlayerControl::pad() const {
    return padOverride != nullptr ? padOverride : getGameController();
}

// Makes no check of its own. Where a change may be refused, the caller asks verifyTransition
// first; the cheat, first person and defeat requests go without it. params may be a local of the
// caller, as in handleMessage.
void NewPlayerControl::requestChange(int to, const CSParamBlock* params) {
    signalTransition(TRANSITION_CHANGE, to, params);
}

// Blends from the previous camera's heading to the active one's after a switch, so a held stick
// does not suddenly point elsewhere. With ticks of 1/60 s and a duration of 0.5 s, 15 ticks give t
// = 0.25 / 0.5 = 0.5.
void NewPlayerControl::updateCameraHeading() {
    mud::Camera* camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                              ? mud::g_sim->cameraStack->getActiveCamera()
                              : nullptr;
    // Between cameras the heading of the last tick holds.
    if (camera == nullptr) return;
    const float target = mud::coords::heading(camera->getOrient());
    const bent::Scheduler* s = getScheduler();
    const float tick = s != nullptr ? s->secondsPerTick : 0.0f;
    float t = 1.0f;
    if (std::isfinite(cameraSwitchDuration) && cameraSwitchDuration > 0.0f)
        t = std::min(
            static_cast<float>(TandrelCamStack::sTicksSinceChange) * tick / cameraSwitchDuration,
            1.0f);
    // Also true for a NaN, which then means the switch is over.
    if (!(t >= 0.0f)) t = 1.0f;
    const float previous = finiteOr(TandrelCamStack::sPrevHeading, target);
    // The inner wrap picks the shorter way round. From 3.0 to -3.0 the plain difference is -6.0,
    // but wrapped it is 0.28, so the heading passes through pi and not through 0.
    const float h = wrap(previous + t * wrap(target - previous));
    if (std::isfinite(h)) cameraHeading = h;
}

void NewPlayerControl::update() {
    Critter* c = critter.get();
    bent::ControllerState* p = pad();
    const float dt = states::tickSeconds(this);

    if (c != nullptr && c->tempInvulnerable != 0) {
        invulnerableTimeLeft -= dt;
        if (invulnerableTimeLeft <= 0.0f) c->tempInvulnerable = 0;
    }

    // The camera heading has to be current before the sticks are read, because their world
    // directions are built from it. Without a pad they read as centred, so smoothing and drive
    // still run down.
    updateCameraHeading();
    const bent::Vec2f zero;
    const bent::Vec2f main = p != nullptr ? p->mainStick : zero;
    const bent::Vec2f cs = p != nullptr ? p->cStick : zero;
    sticks[0].read(main.x, main.y, cameraHeading, previousHeadings[0], dt);
    previousHeadings[0] = sticks[0].stickHeading;
    sticks[1].read(cs.x, cs.y, cameraHeading, previousHeadings[1], dt);
    previousHeadings[1] = sticks[1].stickHeading;

    const int s = getState();
    // Holds a jump press until the cheat and first person checks are done. Either of those returns
    // early, so the jump is dropped when they apply.
    int r = -1;
    // No reference frame means nothing underfoot. Outside the listed states this ends the update
    // whether or not the fall is accepted, so no button is handled.
    if (getReferenceFrame() == nullptr && s != CS_JUMP && s != CS_JUMP_GLIDE && s != CS_CHEAT) {
        if (verifyTransition(CS_FALL)) requestChange(CS_FALL);
        return;
    }
    if (s != CS_JUMP_GLIDE && s != CS_CHEAT && buttonPressed(p, BUTTON_JUMP)) r = CS_JUMP;
    if (cheatButtonsEnabled() && s != CS_CHEAT && states::buttonValue(p, BUTTON_CHEAT_FLY) > 0.0f) {
        requestChange(CS_CHEAT);
        return;
    }
    if ((s == CS_IDLE || s == CS_IDLE_RESET) && wantFirstPersonCamera()) {
        if (c != nullptr && (c->getFeatures() & FEATURE_QUESSA) != 0) maybeActivateInvention();
        requestChange(CS_FIRSTPERSON);
        return;
    }
    if (r == CS_JUMP && verifyTransition(CS_JUMP)) requestChange(CS_JUMP);
    if (enableLookAtTarget().get() != 0 && c != nullptr)
        c->targetLink = Targeter::getGlobalTargeter()->getClosestTarget();
}

void NewPlayerControl::processMovementFrame(CSMovementFrame* movement) {
    bent::Vec3f wind(windDirX.get(), windDirY.get(), windDirZ.get());
    wind = wind * windSpeed.get();
    if (enableWind().get() != 0) wind = bent::Vec3f(0.0f, 4.5f, 0.0f);
    wind = finiteVelocity(wind);
    // Wind acts only off the ground, and it is added before the base class handles the frame so
    // that the base works from the final velocity.
    if (getReferenceFrame() == nullptr)
        movement->velocity += getState() == CS_JUMP_GLIDE ? wind * states::tickSeconds(this) : wind;
    CritterStateControl::processMovementFrame(movement);
    Critter* c = critter.get();
    if (navSearchDisabled().get() == 0 && c != nullptr && c->isNavigationAvailable())
        updateNavCell(c, cellSearch);
}

// Keeps c->navCell near the critter's feet. The search lives in the caller's object and goes on
// from call to call, so the same one must be passed each time.
void updateNavCell(Critter* c, nav::CellSearch& search) {
    // Compared with squared distances: 9 stands for 3 units.
    constexpr float kNear = 9.0f;
    const bent::Vec3f probe = c->getPos() - bent::Vec3f(0.0f, 0.0f, c->bodyZRadius());
    float d2 = FLT_MAX;
    if (c->navCell != nullptr) {
        // A cell still within 3 units is kept, and a search under way is cancelled by setting next
        // to -1.
        d2 = nav::getCellDistanceSquared(c->navCell, probe);
        if (d2 < kNear) {
            search.next = -1;
            return;
        }
    }
    const bent::Vec3f d = search.point - probe;
    // A search whose starting point is more than 3 units from the feet would find a cell for a
    // place already left, so it is started afresh.
    const bool running = search.next >= 0 && d.x * d.x + d.y * d.y + d.z * d.z <= kNear;
    if (!running) search.start(probe, c->getNavAttributes(), std::sqrt(d2));
    // Does a limited piece of the search per call, which spreads the cost of a large mesh over
    // several ticks.
    if (!search.isFinished()) search.searchSomeCells(100);
    if (!search.isFinished() || search.found == nullptr) return;
    c->setCurrentNavCell(search);
    SquadController* squad = SquadController::getController();
    if (squad == nullptr) return;
    Critter* other = squad->getPlayer(squad->getActiveIndex() == 2 ? 1 : 2);
    // The index one past the last cell marks the other squad member's path as used up: with last
    // at 6, current becomes 7.
    if (other != nullptr && other->navPath != nullptr)
        other->navPath->current = static_cast<short>(other->navPath->last + 1);
}

void NewPlayerControl::handleMessage(const CSMessage& message) {
    Critter* c = critter.get();
    if (message.getType() == CSDamageMessage::kType) {
        const TandrelDamageMessage& d = static_cast<const CSDamageMessage&>(message).damage;
        const float amount = static_cast<float>(d.amount);
        if (!std::isfinite(amount)) return;
        // Health belongs to the group, not to this critter. A negative amount is cut to 0 so
        // damage cannot heal; an amount of -5 costs nothing, yet the hit reaction below still
        // runs.
        globals.setGroupHealth(globals.getGroupHealth() - std::max(amount, 0.0f));
        // Death resets the level and returns, so no invulnerability or hurt state is started.
        if (globals.getGroupHealth() <= 0.0f) {
            resetLevelOnDeath();
            return;
        }
        if (c == nullptr) return;
        new InvulnerabilityTask(c->getScheduler(), c, 3.0f);
        OuchParamBlock block;
        block.anim = d.damageType == 4   ? anims::OUCH
                     : d.damageType == 8 ? anims::FALL_OUCH
                                         : anims::OUCH_2;
        block.direction = finiteVelocity(d.direction);
        // Turns the character to face where the hit came from: damage moving along (0, -1) makes
        // it look along (0, 1). The height part is dropped, and a purely vertical hit leaves the
        // facing alone, having no heading to give.
        const bent::Vec3f h(-block.direction.x, -block.direction.y, 0.0f);
        const float len = std::sqrt(h.x * h.x + h.y * h.y);
        if (len > 1e-4f) {
            const bent::Quat4f facing = mud::coords::orient(mud::coords::heading(h), 0.0f, 0.0f);
            // Turned where she stands: she stays in her cell, drawn and
            // followed by the camera.
            c->warp(c->getPos(), facing, c->getThingCell());
        }
        if (topState() != nullptr && verifyTransition(CS_OUCH)) requestChange(CS_OUCH, &block);
        return;
    }
    if (message.getType() == CSNotifyMessage::kType &&
        static_cast<const CSNotifyMessage&>(message).is("defeat_caught")) {
        CSPlayAnim::ParamBlock block;
        block.anim = anims::CAUGHT;
        // The defeat state is entered through the animation state, so the caught clip is seen
        // first.
        block.nextState = CS_DEFEAT;
        requestChange(CS_PLAY_ANIM, &block);
        return;
    }
    CritterStateControl::handleMessage(message);
}

void NewPlayerControl::onNotifyTransition(int, int, const CSParamBlock*) const {}

void NewPlayerControl::probeAction() {}
void NewPlayerControl::handleItems() { Item::touchItemUnderFoot(critter.get()); }

bool NewPlayerControl::canSwitchPlayers() {
    const int s = getState();
    return s == 1 || s == 3 || s == 4 || s == 5 || s == 8 || s == 19;
}

// Shares one list of states with canSwitchPlayers; changing that list changes both.
bool NewPlayerControl::canAttack() { return canSwitchPlayers(); }

bool NewPlayerControl::canAction() {
    const int s = getState();
    return s == 1 || s == 4 || s == 5 || s == 12 || s == 13 || s == 22 || s == 24;
}

void NewPlayerControl::maybeActivateInvention() {}

void NewPlayerControl::hideInvention() {
    mud::GameStateVar::set("showActiveInvention", 0.0f);
    if (Critter* c = critter.get()) c->deactivateInvention();
}

void NewPlayerControl::showInvention() {
    mud::GameStateVar::set("showActiveInvention", 1.0f);
    maybeActivateInvention();
}

// update counts the time down and clears the flag. A second call restarts the time instead of
// adding to it, and a non-finite value counts as 0.
void NewPlayerControl::setTempInvulnerable(float seconds, bool) {
    invulnerableTimeLeft = finiteOr(seconds, 0.0f);
    if (Critter* c = critter.get()) c->tempInvulnerable = 1;
}

// Only sets up the turn. The shot comes later, from attackFinished, after updateSpineJoint has
// moved lookAtMode to LOOKAT_FACING.
void NewPlayerControl::attack() {
    lookAtTarget = Targeter::getGlobalTargeter()->attackTarget.get();
    lookAtMode = LOOKAT_TURNING;
    lookAtLostSeconds = 0.0f;
}

namespace {

mud::Bone* spineBone(Critter* c) {
    return c != nullptr && c->body != nullptr ? c->body->getBone("spine0") : nullptr;
}

}  // namespace

void NewPlayerControl::updateSpineJoint() {
    Critter* c = critter.get();
    mud::Bone* bone = spineBone(c);
    if (bone == nullptr) return;
    bone->localFrozen = 1;
    // Forward in the critter's own space, giving yaw and pitch 0: with no look-at under way the
    // spine eases back to straight.
    bent::Vec3f aim(0.0f, 1.0f, 0.0f);
    bool held = false;
    if (lookAtMode != LOOKAT_NONE) {
        mud::Thing* target = lookAtTarget.get();
        Targeter* t = Targeter::getGlobalTargeter();
        if (target != nullptr && target == t->attackTarget.get()) {
            const bent::Vec3f local = c->worldToLocal(target->getPos());
            // The target is taken into the critter's space and measured from the bone, not from
            // the critter's origin, so the angles fit the joint that turns.
            aim = local - bone->local.getTranslation();
            lookAtLostSeconds = 0.0f;
        } else {
            lookAtTarget = t->attackTarget.get();
            aim = mud::coords::orient(spineYaw, spinePitch, 0.0f).transformYAxis();
            held = true;
            // A target that stays out of reach ends the attack in time.
            if (lookAtMode == LOOKAT_TURNING && lookAtTarget.get() == nullptr) {
                lookAtLostSeconds += states::tickSeconds(this);
                if (lookAtLostSeconds >= kLookAtGiveUpSeconds) {
                    lookAtMode = LOOKAT_NONE;
                    lookAtLostSeconds = 0.0f;
                    bone->localFrozen = 0;
                    return;
                }
            }
        }
    }
    float yaw = spineYaw, pitch = spinePitch;
    // A zero aim says no direction: the spine holds.
    if (!held && aim.x * aim.x + aim.y * aim.y + aim.z * aim.z > 1e-8f) {
        // The spine turns at most a quarter circle to either side, and the same up and down,
        // however far behind the target stands.
        yaw = std::min(std::max(mud::coords::heading(aim), -kHalfPi), kHalfPi);
        pitch = std::min(std::max(mud::coords::pitch(aim), -kHalfPi), kHalfPi);
    }
    if (!std::isfinite(yaw)) yaw = spineYaw;
    if (!std::isfinite(pitch)) pitch = spinePitch;
    const float gy = wrap(yaw - spineYaw), gp = wrap(pitch - spinePitch);
    // With the spine at -0.5 and a wanted yaw of 1.2, the gap of 1.7 exceeds a quarter circle
    // (1.57): the target is let go and the turn begins again.
    if (lookAtMode != LOOKAT_NONE && (std::fabs(gy) > kHalfPi || std::fabs(gp) > kHalfPi)) {
        lookAtTarget.reset();
        lookAtMode = LOOKAT_TURNING;
    }
    bent::integrate_damper(&spineYaw, yaw, 0.5f * std::fabs(gy), 1.0f);
    bent::integrate_damper(&spinePitch, pitch, 0.5f * std::fabs(gp), 1.0f);
    if (lookAtMode == LOOKAT_TURNING && std::fabs(wrap(yaw - spineYaw)) < kPi / 8 &&
        std::fabs(wrap(pitch - spinePitch)) < kPi / 8 && lookAtTarget.get() != nullptr)
        lookAtMode = LOOKAT_FACING;
    bent::Mat4f m;
    mud::coords::orient(spineYaw, spinePitch, 0.0f).toMatrix4(&m);
    // Only the 3x3 rotation is replaced. The bone's translation stays, and the aim calculation
    // above reads it on the next call.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) bone->local.m[r][k] = m.m[r][k];
}

// Meant to be polled: the call that fires returns false, and a later one returns true when the
// shot is over.
bool NewPlayerControl::attackFinished() {
    Critter* c = critter.get();
    Invention* held = c != nullptr ? c->getInvention() : nullptr;
    const bool boned = held != nullptr && held->isBonedInvention();
    if (lookAtMode == LOOKAT_FACING) {
        // boned can only be true with a critter present, so c needs no test of its own here.
        if (boned) {
            c->setAnim(anims::ATTACK_OVERLAY, mud::ANIM_SNAP | mud::ANIM_RESTART | mud::ANIM_LAYER,
                       0);
            held->activate();
        }
        lookAtMode = LOOKAT_FIRED;
        return false;
    }
    if (lookAtMode == LOOKAT_FIRED) {
        // A boned invention holds the attack open while it is active; with anything else, or
        // nothing, in hand the attack ends on the call after LOOKAT_FACING.
        if (boned && held->isActive()) return false;
        if (mud::Bone* bone = spineBone(c)) bone->localFrozen = 0;
        lookAtTarget.reset();
        return true;
    }
    return false;
}

// Goes by the reference frame alone; the collision result and the number are ignored, and a null
// control gives false.
bool probeTouchdown(NewPlayerControl* control, mud::SimCollisionResult&, float) {
    return control != nullptr && control->getReferenceFrame() != nullptr;
}

}  // namespace game
