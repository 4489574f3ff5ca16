/*
 * Implements general states of the child controls: idling, fidgeting, playing a given animation,
 * defeat, first-person view and handling the invention. The states work as small phase machines:
 * updateAnimation() starts clips and advances phase, updateMovement() fills the movement frame,
 * and updateState() reads phase or the stick and signals the transition to the next state. Idle
 * pushes the fidget on top of itself and resumes when that pops, while most others change back to
 * idle. The first-person state also shares a global camera flag with the rest of the game.
 */
#include "main/player/states/GeneralStates.h"

extern "C" {
#include <lua.h>
}

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/inventions/Invention.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/SquadController.h"
#include "main/player/states/StateSupport.h"
#include "main/shell/Globals.h"

namespace game {

namespace states {

// Reads a number from a global Lua table, with def as the answer when there is no Lua state or the
// global is no table. The bounds are handed on to scriptFloat().
float tableFloat(const char* table, const char* key, float def, float lo, float hi) {
    lua_State* L = g_LuaState;
    if (L == nullptr) return def;
    lua_getglobal(L, table);
    float v = def;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key);
        v = mud::scriptFloat(L, -1, def, lo, hi);
        lua_pop(L, 1);
    }
    // lua_getglobal() pushes a value even when the global is missing, so this pop is needed on
    // both paths to keep the Lua stack level.
    lua_pop(L, 1);
    return v;
}

}  // namespace states

namespace {

bool oneOf(int id, std::initializer_list<int> ids) {
    for (int i : ids)
        if (i == id) return true;
    return false;
}

float nextFidget() { return 5.0f + bent::rrand(5.0f); }

}  // namespace

// Left empty on purpose of the state: the movement frame stays as it was handed in.
void CSIdleReset::updateMovement(CSMovementFrame*) {}

void CSIdleReset::updateAnimation(CSAnimationFrame* frame) {
    if (phase != 0) return;
    states::play(frame, anims::IDLE_RESET, 4);
    phase = 1;
}

void CSIdleReset::updateState() {
    // The stick is tested before the animation, so a push past the threshold starts a walk even in
    // the middle of the reset.
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    if (stick.scaledMagnitude >= stick.driveThreshold)
        control->signalTransition(TRANSITION_CHANGE, CS_WALK, nullptr);
    else if (phase != 0 && states::animDone(control))
        control->signalTransition(TRANSITION_CHANGE, CS_IDLE, nullptr);
}

// 33 is the id that NastyHackMission asks about as kPushTransition.
bool CSIdleReset::verifyTransition(int id) { return oneOf(id, {1, 6, 9, 11, 14, 20, 33}); }

void CSIdle::init(const CSParamBlock* params) {
    // Without parameters weapon keeps its earlier value.
    if (params != nullptr) weapon = static_cast<const ParamBlock*>(params)->weapon;
    nextFidgetTime = nextFidget();
}

void CSIdle::updateMovement(CSMovementFrame* frame) {
    const bent::Vec3f v = control->getVelocity();
    frame->gravity = 40.0f;
    // Sideways speed is dropped at once, but the vertical part is kept so that a fall goes on
    // under gravity.
    frame->velocity = bent::Vec3f(0.0f, 0.0f, v.z);
}

// Phase 0 starts the first idle, 1 waits for idleTimer, 2 and 3 play the reset to its end, and 4
// starts the second idle, which phase 5 leaves running.
void CSIdle::updateAnimation(CSAnimationFrame* frame) {
    const float dt = states::tickSeconds(control);
    switch (phase) {
        case 0:
            states::play(frame, anims::IDLE, 3);
            phase = 1;
            break;
        case 1:
            // With a weapon the phase stays at 1, so the timed route to the second idle and its
            // fidgets is closed.
            if (weapon == 0) {
                idleTimer -= dt;
                if (idleTimer < 0.0f) phase = 2;
            }
            break;
        case 2:
            states::play(frame, anims::IDLE_RESET_1, 4);
            phase = 3;
            break;
        case 3:
            if (states::animDone(control)) phase = 4;
            break;
        case 4:
            states::play(frame, anims::IDLE_1, 2);
            phase = 5;
            break;
        default:
            break;
    }
}

void CSIdle::updateState() {
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    if (stick.scaledMagnitude >= stick.driveThreshold) {
        // The timers are set anew before leaving, so the next idle does not inherit time already
        // waited.
        idleTimer = 5.0f;
        fidgetTimer = 0.0f;
        nextFidgetTime = nextFidget();
        control->signalTransition(TRANSITION_CHANGE, CS_WALK, nullptr);
        return;
    }
    // Fidget time runs only in the second idle. If nextFidgetTime is 7, the first tick that brings
    // the timer above 7 pushes a fidget and draws a new wait.
    if (phase >= 4) {
        fidgetTimer += states::tickSeconds(control);
        if (fidgetTimer > nextFidgetTime) {
            fidgetTimer = 0.0f;
            nextFidgetTime = nextFidget();
            control->signalTransition(TRANSITION_PUSH, CS_FIDGET, nullptr);
        }
    }
}

// After a fidget it goes straight back to the second idle, so the wait for the next fidget can
// start; after any other state it begins again at phase 0.
void CSIdle::resume() { phase = control->previousState == CS_FIDGET ? 4 : 0; }

bool CSIdle::verifyTransition(int id) { return oneOf(id, {1, 6, 9, 11, 14, 20, 33}); }

void CSFidget::updateAnimation(CSAnimationFrame* frame) {
    if (phase != 0) return;
    states::play(frame, anims::FIDGET, 4);
    phase = 1;
}

void CSFidget::updateState() {
    Critter* c = control->getCritter();
    // The carried child's control is no player control: its pad is not asked.
    const bool carried = c != nullptr && (c->getFeatures() & 0x800000) != 0;
    const bent::ControllerState* pad = carried ? nullptr : states::player(control)->pad();
    // Any deflection at all ends the fidget, without the drive threshold that idle applies before
    // walking.
    const bool stickMoved =
        pad != nullptr && (pad->mainStick.x != 0.0f || pad->mainStick.y != 0.0f);
    // The phase test keeps the end of an earlier animation from ending the fidget before its own
    // has started.
    if ((phase != 0 && states::animDone(control)) || (stickMoved && !carried))
        control->signalTransition(TRANSITION_POP, 0, nullptr);
}

bool CSFidget::verifyTransition(int id) { return oneOf(id, {1, 6, 20, 28, 35}); }

void CSPlayAnim::init(const CSParamBlock* params) {
    // The block is copied, so the caller's parameters need not outlive this call.
    if (params != nullptr) block = *static_cast<const ParamBlock*>(params);
}

void CSPlayAnim::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
}

void CSPlayAnim::updateAnimation(CSAnimationFrame* frame) {
    // playBlockOnce() is given phase to work with, and updateState() leaves for the block's
    // nextState once it reads kPhaseDone.
    states::playBlockOnce(frame, block, phase, control);
}

void CSPlayAnim::updateState() {
    if (phase == kPhaseDone) control->signalTransition(TRANSITION_CHANGE, block.nextState, nullptr);
}

void CSDefeat::updateState() {
    // The phase guard makes the level reset happen once, however many updates follow.
    if (phase != 0) return;
    phase = 1;
    resetLevelOnDeath();
}

CSFirstPerson::~CSFirstPerson() { dropCamera(); }

// Switches the critter, the invention in hand and, for the eldest, the attached pack together, so
// that nothing of them hangs in front of the first-person view.
void CSFirstPerson::show(bool on) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    c->visible = on ? 1 : 0;
    if (Invention* held = c->getInvention()) held->setOpacity(on ? 1.0f : 0.0f);
    SquadController* squad = SquadController::getController();
    if (squad != nullptr && squad->getPlayer(2) == c)
        for (Critter* k : c->attachedCritters)
            if (k != nullptr && (k->getFeatures() & FEATURE_PIMMET_PACK) != 0)
                k->visible = on ? 1 : 0;
}

// Only a camera this state made is deactivated and deleted; a borrowed one is left alone. Clearing
// both members makes further calls harmless, which matters because updateState(), terminate() and
// the destructor all call it.
void CSFirstPerson::dropCamera() {
    if (ownsCamera == 0 || camera == nullptr) return;
    camera->deactivate();
    delete camera;
    camera = nullptr;
    ownsCamera = 0;
}

void CSFirstPerson::updateState() {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    if (phase == 0) {
        show(false);
        // A clear flag means no first-person camera is up yet, so one is made and owned. If it is
        // already set, the active camera of the stack is borrowed.
        if (globals.firstPersonCamera == 0) {
            mud::GameStateVar gallery("shootingGallery");
            const float g = gallery.get();
            FirstPersonCamera* fp =
                g != 0.0f && g == g ? new ShootingGalleryCamera(new CritterCamPositioner(c), true)
                                    : new FirstPersonCamera(new CritterCamPositioner(c), false);
            fp->showReticle = c->getInvention() != nullptr &&
                              (c->getFeatures() & (FEATURE_QUESSA | FEATURE_QUESSA_STILTS)) != 0;
            fp->activate();
            camera = fp;
            ownsCamera = 1;
        } else {
            camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                         ? mud::g_sim->cameraStack->getActiveCamera()
                         : nullptr;
            ownsCamera = 0;
        }
        phase = 1;
        globals.firstPersonCamera = 1;
        return;
    }
    // While first person is still wanted the state just waits. Otherwise it shows the critter
    // again, returns to idle, clears the flag and drops its camera.
    if (wantFirstPersonCamera()) return;
    show(true);
    control->signalTransition(TRANSITION_CHANGE, CS_IDLE, nullptr);
    globals.firstPersonCamera = 0;
    dropCamera();
}

void CSFirstPerson::terminate() {
    Critter* c = control->getCritter();
    show(true);
    // A flag still set means the view was not closed by updateState(), so opacity, flag and
    // invention are restored here as well.
    if (globals.firstPersonCamera != 0) {
        if (c != nullptr) c->alpha = 1.0f;
        globals.firstPersonCamera = 0;
        if (c != nullptr && c->getInvention() != nullptr) c->getInvention()->show();
    }
    dropCamera();
}

void CSActivateInvention::updateMovement(CSMovementFrame* frame) {
    NewPlayerControl* p = states::player(control);
    // Asked on every movement update, not just the first one.
    p->maybeActivateInvention();
    steering.update(p, frame);
}

void CSActivateInvention::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anims::DEACTIVATE, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        phase = 2;
    }
}

void CSActivateInvention::updateState() {
    // Phase 2 is reached only after the clip has ended, so the state lasts as long as its
    // animation.
    if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_IDLE, nullptr);
}

void CSDeactivateInvention::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
}

void CSDeactivateInvention::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anims::DEACTIVATE, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        // The invention is put away only when the clip has finished, so it stays in hand while the
        // animation plays. Moving to phase 2 right after keeps this from happening twice.
        if (Critter* c = control->getCritter()) c->deactivateInvention();
        phase = 2;
    }
}

void CSDeactivateInvention::updateState() {
    if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_IDLE, nullptr);
}

}  // namespace game
