/*
 * Flies a camera from one controller state per update. The pause and anchor buttons are handled
 * first, then the sticks become a move along the camera's own axes and a turn in heading and
 * pitch, and the position is stepped last. Anchoring ends the update early and hands input back to
 * the player. The constructor puts the camera on the stack and into the thing cleaner, and the
 * destructor undoes both.
 */
#include "main/camera/FreeCamera.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingCleaner.h"
#include "main/critters/GameController.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
// Radians, about 88.8 degrees: just short of straight up or down, where the forward axis no longer
// tells a heading.
constexpr float kMaxPitch = 1.55f;

// The option is built on the first call, so it does not depend on the order in which other files'
// statics are set up.
bent::DebugOption& cameraPausesGame() {
    static bent::DebugOption o("debug camera pauses game");
    return o;
}

bent::DebugOption& cheatButtons() {
    static bent::DebugOption o("enable cheat buttons");
    return o;
}

// Squared with its sign kept; NaN and values past full deflection are
// taken within [-1, 1].
float curve(float v) {
    if (!(v == v)) return 0.0f;
    v = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
    // Half deflection gives 0.25 and minus half gives -0.25, so small stick movements steer finely
    // while full deflection still gives 1.
    return v * std::fabs(v);
}

bool held(const bent::ControllerState& pad, uint8_t b) { return pad.buttons[b] > 0.0f; }
// True only when the button was up in the previous state, so holding it toggles once instead of on
// every update.
bool newPress(const bent::ControllerState& pad, uint8_t b) {
    return pad.buttons[b] > 0.0f && !(pad.previousButtons[b] > 0.0f);
}

}  // namespace

// The base is built first, so savedFOV takes the field of view the camera starts with, which the
// reset button brings back.
FreeCamera::FreeCamera(const bent::ControllerState* input)
    : savedFOV(fov), freeCamActive(true), guiSuppressed(false), anchored(false), pad(input) {
    activate();
    if (mud::g_sim != nullptr && mud::g_sim->thingCleaner != nullptr)
        mud::g_sim->thingCleaner->addThing(this);
}

FreeCamera::~FreeCamera() {
    // destroy() may already have taken the camera off the stack.
    if (isActive()) deactivate();
    if (mud::g_sim != nullptr && mud::g_sim->thingCleaner != nullptr)
        mud::g_sim->thingCleaner->removeThing(this);
}

void FreeCamera::destroy() {
    setActive(false);
    freeCamActive = false;
    destroyThing();
}

void FreeCamera::update(float seconds) {
    // A time that is negative or not finite counts as 0: the buttons still work, but nothing moves
    // or turns.
    const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    const bent::ControllerState* input = pad != nullptr ? pad : getGameController();
    if (input == nullptr) return;
    const bent::ControllerState& in = *input;
    const bool cheat = held(in, BUTTON_CHEAT);
    if (cheat && newPress(in, BUTTON_FREECAM_TOGGLEPAUSE))
        cameraPausesGame().getSharedOption()->set(cameraPausesGame().get() != 0 ? 0 : 1);
    if (cheat && newPress(in, BUTTON_FREECAM_ANCHOR)) anchored = !anchored;
    // Set before the anchored return, so the player gets input back in the same update that
    // anchors the camera.
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr)
        mud::g_sim->signals->pausePlayerInput = anchored ? 0u : 1u;
    if (anchored) return;

    // With the faster button this is 128 units a second, or 6.4 units in an update of 0.05 s.
    const float speed = kSpeed * (held(in, BUTTON_FREECAM_FASTER) ? kFasterFactor : 1.0f) * dt;
    const float sx = curve(in.mainStick.x), sy = curve(in.mainStick.y);
    float up = curve(in.dpad.y), forward = sy;
    // While this button is held the stick's forward axis lifts the camera instead, and the D-pad's
    // up value is dropped.
    if (held(in, BUTTON_FREECAM_ELEVATE)) {
        up = sy;
        forward = 0.0f;
    }
    // Uses the axes from before this update's turn; the new facing steers the move from the next
    // update on.
    const bent::Vec3f move = orientation.transformAxis(0) * sx +
                             orientation.transformYAxis() * forward +
                             orientation.transformAxis(2) * up;
    float heading = mud::coords::heading(orientation);
    float pitch = mud::coords::pitch(orientation);
    const float turn = kTurnRate * kDegToRad * dt;
    const float cx = curve(in.cStick.x), cy = curve(in.cStick.y);
    // The orientation is rebuilt only when the C-stick is used. Full deflection for 0.1 s turns 12
    // degrees, half deflection 3, because of the squared curve.
    if (cx != 0.0f || cy != 0.0f) {
        heading -= cx * turn;
        pitch += cy * turn;
        pitch = pitch < -kMaxPitch ? -kMaxPitch : pitch > kMaxPitch ? kMaxPitch : pitch;
        orientation = mud::coords::orient(heading, pitch, 0.0f);
    }
    // With the cheat option on, holding the cheat button keeps these two buttons from acting here.
    if (cheatButtons().get() == 0 || !cheat) {
        if (newPress(in, BUTTON_FREECAM_TOGGLEUI)) guiSuppressed = !guiSuppressed;
        if (newPress(in, BUTTON_FREECAM_RESETFOV)) {
            fov = savedFOV;
            orientation = mud::coords::orient(heading, pitch, 0.0f);
        }
    }
    position += move * speed;
    if (keepFinitePose()) moveCellPosition(position);
    updateBounds();
}

}  // namespace game
