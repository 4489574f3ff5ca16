/*
 * Runs the first-person view: the stick turns it within limits around the pose a positioner gives,
 * or, in the shooting gallery, moves the reticle over a view that follows the positioner. update()
 * calls handleInput() for the new pose, then places the camera in its cell and draws the reticle.
 * Inventions aim through a hook that ends in getPointToReticleVector(). Leaving the view goes
 * through deactivate(), which turns the player and the player camera to match it.
 * wantFirstPersonCamera() decides from tuning values and held buttons whether the view is wanted.
 */
#include "main/camera/FirstPersonCamera.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/camera/CameraStep.h"
#include "main/camera/FirstPersonPositioner.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/inventions/FirstPersonView.h"
#include "main/shell/Globals.h"

namespace game {

// Starting values only: readTuning() overwrites them from the "firstPersonCamera" table when a
// camera is constructed. The pitch and yaw limits are in degrees.
float CAM_CONST::MAX_FIRST_PERSON_PITCH = 90.0f;
float CAM_CONST::MAX_FIRST_PERSON_YAW = 70.0f;
float CAM_CONST::MAX_FIRST_PERSON_PITCH_DELTA = 1.0f;
float CAM_CONST::MAX_FIRST_PERSON_YAW_DELTA = 1.0f;
float CAM_CONST::GALLERY_X_DELTA = 10.0f;
float CAM_CONST::GALLERY_Y_DELTA = 10.0f;
float CAM_CONST::GALLERY_X_DEADZONE = 0.0f;
float CAM_CONST::GALLERY_Y_DEADZONE = 0.0f;

// True only while update() runs; getReticlePos() uses it to choose the buffer size it measures
// against.
bool FirstPersonCamera::s_inUpdate = false;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = kPi / 180.0f;
// The view never reaches straight up or down, where "upright" has no arc.
constexpr float kMaxPitch = kPi * 0.5f - 0.01f;

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

float stickAxis(float v) {
    // NaN is the one value unequal to itself. It has to be caught here because both comparisons in
    // clampf() are false for it and would let it through.
    if (!(v == v)) return 0.0f;
    return clampf(v, -1.0f, 1.0f);
}

// A limit's magnitude; the default when it is not finite.
float saneLimit(float v, float def) { return std::isfinite(v) ? std::fabs(v) : def; }

TuningVar& pitchDelta() {
    static TuningVar v("max_1st_person_pitch_delta", 1.0f, 0.0f, 1e3f);
    return v;
}
TuningVar& yawDelta() {
    static TuningVar v("max_1st_person_yaw_delta", 1.0f, 0.0f, 1e3f);
    return v;
}
TuningVar& goFirstPerson() {
    static TuningVar v("goFirstPerson", 0.0f, -1e30f, 1e30f);
    return v;
}
TuningVar& ocularHack() {
    static TuningVar v("ocularHack", 0.0f, -1e30f, 1e30f);
    return v;
}
// The default of 0 makes wantFirstPersonCamera() refuse the buttons until something sets this
// value.
TuningVar& allowFirstPerson() {
    static TuningVar v("AllowFirstPersonCamera", 0.0f, -1e30f, 1e30f);
    return v;
}

// A main-stick axis past the 0.1 dead zone, rescaled to 0..1.
float lookStep(float v) {
    if (std::fabs(v) <= 0.1f) return 0.0f;
    // The sign is kept and the range starts from 0 at the edge of the dead zone, so the view does
    // not jump there: 0.55 gives 0.5, -0.55 gives -0.5 and 1 gives 1.
    return (v > 0.0f ? v - 0.1f : v + 0.1f) / 0.9f;
}

bool held(const bent::ControllerState* pad, int button) {
    return pad != nullptr && button >= 0 && button < bent::kControllerButtonCount &&
           pad->buttons[button] > 0.0f;
}

// The inventions' question to the view they aim from.
bent::Vec3f reticleLine(mud::Camera* view, const bent::Vec3f& from) {
    // A view that is null or not first-person gives a zero vector, so callers must expect one.
    FirstPersonCamera* camera = view != nullptr ? view->isFirstPersonCamera() : nullptr;
    return camera != nullptr ? camera->getPointToReticleVector(from) : bent::Vec3f();
}

}  // namespace

FirstPersonCamera::FirstPersonCamera(FirstPersonPositioner* p, bool reticle)
    : TandrelCamera(false),
      positioner(p),
      frameCount(0),
      showReticle(reticle),
      pitchOffset(0.0f),
      yawOffset(0.0f),
      lastStep(0.0f),
      targetInSight(false),
      maxPitch(90.0f),
      maxYaw(70.0f) {
    setPointToReticleHook(reticleLine);
    readTuning(true);
}

FirstPersonCamera::FirstPersonCamera(FirstPersonPositioner* p, bool reticle, float pitchLimit,
                                     float yawLimit)
    : TandrelCamera(false),
      positioner(p),
      frameCount(0),
      showReticle(reticle),
      pitchOffset(0.0f),
      yawOffset(0.0f),
      lastStep(0.0f),
      targetInSight(false),
      maxPitch(90.0f),
      maxYaw(70.0f) {
    setPointToReticleHook(reticleLine);
    readTuning(false);
    // These must follow readTuning(), which sets both limits from the table. Only the magnitude
    // counts: -45 gives 45, and a limit that is not finite gives the default.
    maxPitch = saneLimit(pitchLimit, 90.0f);
    maxYaw = saneLimit(yawLimit, 70.0f);
}

FirstPersonCamera::~FirstPersonCamera() {
    // Runs while the orientation is still valid, since deactivate() hands it on to the player. The
    // reticle effect was started with this camera as its owner, so it is stopped before the camera
    // goes; the positioner is owned and deleted here.
    deactivate();
    reticleEffect.stop(true);
    reticleEffect.uninit();
    delete positioner;
    positioner = nullptr;
}

void FirstPersonCamera::readTuning(bool readDeadZones) {
    mud::ConfigTable t("firstPersonCamera");
    auto num = [&t](const char* key, float def) {
        return saneTuning(t.getFloat(key, def), def, -1e6f, 1e6f);
    };
    CAM_CONST::MAX_FIRST_PERSON_PITCH = saneLimit(num("MAX_FIRST_PERSON_PITCH", 90.0f), 90.0f);
    CAM_CONST::MAX_FIRST_PERSON_YAW = saneLimit(num("MAX_FIRST_PERSON_YAW", 70.0f), 70.0f);
    CAM_CONST::MAX_FIRST_PERSON_PITCH_DELTA = num("MAX_FIRST_PERSON_PITCH_DELTA", 1.0f);
    CAM_CONST::MAX_FIRST_PERSON_YAW_DELTA = num("MAX_FIRST_PERSON_YAW_DELTA", 1.0f);
    CAM_CONST::GALLERY_X_DELTA = num("SHOOTING_GALLERY_X_DELTA", 10.0f);
    CAM_CONST::GALLERY_Y_DELTA = num("SHOOTING_GALLERY_Y_DELTA", 10.0f);
    // When the dead zones are not read, they keep whatever an earlier camera loaded, as the values
    // are shared by all cameras.
    if (readDeadZones) {
        CAM_CONST::GALLERY_X_DEADZONE = num("SHOOTING_GALLERY_X_DEADZONE", 0.0f);
        CAM_CONST::GALLERY_Y_DEADZONE = num("SHOOTING_GALLERY_Y_DEADZONE", 0.0f);
    }
    // handleInput() turns at the rate held in these variables, so a new camera replaces any rate
    // set in them before.
    pitchDelta().set(CAM_CONST::MAX_FIRST_PERSON_PITCH_DELTA);
    yawDelta().set(CAM_CONST::MAX_FIRST_PERSON_YAW_DELTA);
    maxPitch = CAM_CONST::MAX_FIRST_PERSON_PITCH;
    maxYaw = CAM_CONST::MAX_FIRST_PERSON_YAW;
}

void FirstPersonCamera::handleInput(float seconds) {
    const bent::ControllerState* pad = getGameController();
    const float x = pad != nullptr ? stickAxis(pad->mainStick.x) : 0.0f;
    const float y = pad != nullptr ? stickAxis(pad->mainStick.y) : 0.0f;
    // The offsets are in degrees, and the factor 30 makes the delta a step per thirtieth of a
    // second. A full stick with a delta of 1 turns 30 degrees in one second at any frame rate.
    pitchOffset += lookStep(y) * pitchDelta().get() * seconds * 30.0f;
    // The stick's x is negated, so pushing it to positive x lowers the yaw offset. The clamp below
    // then holds the offset to the yaw limit.
    yawOffset = std::fmod(yawOffset + lookStep(-x) * yawDelta().get() * seconds * 30.0f, 360.0f);
    pitchOffset = clampf(pitchOffset, -maxPitch, maxPitch);
    yawOffset = clampf(yawOffset, -maxYaw, maxYaw);
    if (positioner == nullptr) return;
    // The offsets are added to the positioner's current heading and pitch, so the view follows
    // when the positioner turns. A base pitch of 80 degrees with an offset of 30 stops just short
    // of 90.
    const bent::Quat4f base = positioner->getOrient();
    const float h = Critter::wrapToAbsPi(mud::coords::heading(base) + yawOffset * kDegToRad);
    // Clamped, not wrapped: past straight up the view would turn over.
    const float p =
        clampf(mud::coords::pitch(base) + pitchOffset * kDegToRad, -kMaxPitch, kMaxPitch);
    orientation = mud::coords::orient(h, p, 0.0f);
    position = positioner->getPosition();
}

void ShootingGalleryCamera::handleInput(float seconds) {
    const bent::ControllerState* pad = getGameController();
    const float x = pad != nullptr ? stickAxis(pad->mainStick.x) : 0.0f;
    const float y = pad != nullptr ? stickAxis(pad->mainStick.y) : 0.0f;
    // Squares compare magnitudes without regard to sign. The stick value is not rescaled past the
    // dead zone as in lookStep(), so movement starts at the full value reached there.
    if (y * y > CAM_CONST::GALLERY_Y_DEADZONE * CAM_CONST::GALLERY_Y_DEADZONE)
        reticlePos.y += y * CAM_CONST::GALLERY_Y_DELTA * seconds * 30.0f;
    if (x * x > CAM_CONST::GALLERY_X_DEADZONE * CAM_CONST::GALLERY_X_DEADZONE)
        reticlePos.x += x * CAM_CONST::GALLERY_X_DELTA * seconds * 30.0f;
    const bent::Vec2f dim = mud::ui::getScreenDim();
    // The reticle position is measured from the screen's centre, so a width of 640 allows -320 to
    // 320.
    reticlePos.x = clampf(reticlePos.x, -dim.x * 0.5f, dim.x * 0.5f);
    reticlePos.y = clampf(reticlePos.y, -dim.y * 0.5f, dim.y * 0.5f);
    if (showReticle) showInterfaceComponent(reticlePos);
    if (positioner == nullptr) return;
    orientation = positioner->getOrient();
    position = positioner->getPosition();
}

void FirstPersonCamera::update(float seconds) {
    s_inUpdate = true;
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    lastStep = seconds;
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr)
        mud::g_sim->signals->pausePlayerInput = 0;
    // Sets position and orientation, which the warp or cell move below relies on, so it must come
    // first.
    handleInput(seconds);
    // The first pose is a jump from wherever the camera was made, so it warps into the player's
    // cell; later updates move on from the cell already held. frameCount serves as a flag and
    // stays at 1.
    if (frameCount == 0) {
        // The offsets stay at 0: the view starts where the positioner faces.
        mud::Thing* focus = mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
        mud::Cell* cell = focus != nullptr ? focus->getThingCell() : getThingCell();
        warp(position, orientation, cell);
        frameCount = 1;
        if (ocularHack().get() != 0.0f) {
            mud::EffectHandle ocular;
            twig::CellSet cells;
            getEffectCells(&cells);
            ocular.init("inventions/ocular/fx_ocular", cells, 0, nullptr, &bent::Mat4f::identity,
                        -1);
        }
    } else {
        moveCellPosition(position);
    }
    if (showReticle) showInterfaceComponent(reticlePos);
    keepFinitePose();
    mud::Camera::updateBounds();
    s_inUpdate = false;
}

void FirstPersonCamera::onActivate(mud::Camera*) { globals.firstPersonCamera = 1; }

void FirstPersonCamera::deactivate() {
    // A camera that is not active skips the handover, so destroying one does not turn the player.
    if (active != 0) {
        const bent::Quat4f upright = mud::coords::orient(orientation, bent::Vec3f(0, 0, 1));
        if (TandrelCamStack* stack = TandrelCamStack::get())
            if (PlayerCamera* player = stack->getFallback()) player->resetToOrient(upright);
        // The child turns in place to face the same way; a focus that is no
        // critter stays as it is.
        mud::Thing* focus = mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
        if (Critter* c = focus != nullptr ? focus->isCritter() : nullptr)
            c->warp(c->position, upright, c->getThingCell());
        globals.firstPersonCamera = 0;
        // With this cleared, wantFirstPersonCamera() asks for the full button hold again.
        setNodegraphFPCamAlive(false);
    }
    TandrelCamera::deactivate();
}

void FirstPersonCamera::getEffectOrigin(bent::Mat4f*) const {}

// The set is left empty when there is no interface cell or no sim.
void FirstPersonCamera::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    mud::Cell* interfaceCell = globals.cells[0];
    if (interfaceCell != nullptr && mud::g_sim != nullptr)
        cells->add(mud::g_sim->getCellID(interfaceCell));
}

void FirstPersonCamera::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    (*in)[0] = targetInSight ? 1.0f : 0.0f;
}

void FirstPersonCamera::showInterfaceComponent(const bent::Vec2f& p) {
    const bent::Vec2f dim = mud::ui::getScreenDim();
    // Pixels from the centre become -1 to 1 across the screen, then interface units of 3.2 by 2.4
    // from the centre, with x mirrored. On a 640 by 480 screen, (160, 120) gives x = -1.6 and z =
    // 1.2. A size of 0 puts the reticle in the centre.
    const float nx = dim.x > 0.0f ? p.x / (dim.x * 0.5f) : 0.0f;
    const float ny = dim.y > 0.0f ? p.y / (dim.y * 0.5f) : 0.0f;
    bent::Mat4f origin = bent::Mat4f::identity;
    origin.loadTranslate(bent::Vec3f(-nx * 3.2f, 0.0f, ny * 2.4f));
    // The effect is created on the first call and only moved after that.
    if (reticleEffect.empty()) {
        twig::CellSet cells;
        getEffectCells(&cells);
        reticleEffect.init("interface/fx_reticule", cells, 1, this, &origin, -1);
    } else {
        reticleEffect.setEffectOrigin(origin);
    }
}

bent::Vec3f FirstPersonCamera::getReticlePos() const {
    const bent::Vec2f& size =
        s_inUpdate ? rancid::getRenderBufferSize() : rancid::getUpdateBufferSize();
    const float nx = size.x > 0.0f ? reticlePos.x / (size.x * 0.5f) : 0.0f;
    const float ny = size.y > 0.0f ? reticlePos.y / (size.y * 0.5f) : 0.0f;
    const float d = CameraStep::kReticleDistance;
    float tx, ty;
    CameraStep::getLastFrameFrustumTangents(tx, ty);
    // Local y points forward, so the point lies kReticleDistance ahead, shifted by the slope of
    // the view's edge. With nx = 0.5 and a slope of 0.577 it sits 5.77 to the side. During the
    // camera's update the slopes are still those of the previous projection.
    return localToWorld(bent::Vec3f(nx * tx * d, d, ny * ty * d));
}

bent::Vec3f FirstPersonCamera::getPointToReticleVector(const bent::Vec3f& from) const {
    const bent::Vec3f d = getReticlePos() - from;
    const float l2 = d.lengthSquared();
    // A start point that all but coincides with the reticle point has no direction, and dividing
    // by its length would blow up; it gives a zero vector, as does a length that is not finite.
    if (!(l2 > 1e-12f) || !std::isfinite(l2)) return bent::Vec3f();
    return d * (1.0f / std::sqrt(l2));
}

bool wantFirstPersonCamera() {
    static int counter = 0;
    // A positive goFirstPerson forces the view on and a negative one forces it off; 0 leaves the
    // choice to the buttons.
    const float go = goFirstPerson().get();
    if (go > 0.0f) {
        counter = 0;
        return true;
    }
    if (go < 0.0f) {
        counter = 0;
        return false;
    }
    const bent::ControllerState* pad = getGameController();
    if (allowFirstPerson().get() == 0.0f ||
        !(held(pad, BUTTON_CAMERA_RESET) || held(pad, BUTTON_CAMERA_RESET2))) {
        counter = 0;
        return false;
    }
    ++counter;
    // The counter holds consecutive calls with a button held, so the eleventh is the first to say
    // yes and a single release starts over. A live node graph camera skips the wait, but the
    // button must still be held.
    return counter > 10 || isNodegraphFPCamAlive();
}

}  // namespace game
