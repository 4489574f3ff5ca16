/*
 * Carries damage on the gallery's target critter over to a health meter and the squad health. A
 * damage message lowers the critter's hit points and raises "hurt" or "dead"; handleException
 * notes that as a state, and the next update has the controller pass the hit points on. Mission
 * and controller meet through the static controller pointer: the mission enters itself on its
 * first update with a controller and clears the entry in its destructor.
 */
#include "main/minigames/ShootingGalleryController.h"

#include <cmath>
#include <cstring>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/LuaScriptCamera.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/ExceptionMission.h"
#include "main/minigames/MiniGameMeter.h"
#include "main/shell/Globals.h"

namespace game {

ShootingGalleryController* ShootingGalleryController::lmcontroller = nullptr;

namespace {

// Squad health beyond this is no hit-point count.
constexpr float kMaxHitPoints = 1.0e6f;

mud::Camera* activeCamera() {
    mud::CameraStack* stack = mud::Camera::getStack();
    return stack != nullptr ? stack->getActiveCamera() : nullptr;
}

// The set stays empty when the sim or the interface cell is missing.
twig::CellSet hudCells() {
    twig::CellSet cells;
    mud::Sim* sim = mud::g_sim;
    mud::Cell* cell = globals.cells[Globals::HUD_CELL];
    if (sim != nullptr && cell != nullptr) cells.add(sim->getCellID(cell));
    return cells;
}

}  // namespace

ShootingGalleryController* ShootingGalleryController::make() {
    // A second call returns the existing controller and leaves its meter as it is.
    if (lmcontroller != nullptr) return lmcontroller;
    auto* c = new ShootingGalleryController();
    c->meter = minigamemeter::makeDisplayMeter(kMeterPath);
    // Set at once rather than slid, so the meter opens at the squad's present health.
    if (c->meter != nullptr) c->meter->updateHealth(globals.getGroupHealth(), false);
    lmcontroller = c;
    return c;
}

Critter* ShootingGalleryController::galleryTarget() {
    return lmcontroller != nullptr ? lmcontroller->getTarget() : nullptr;
}

void ShootingGalleryController::clean() {
    if (lmcontroller == nullptr) return;
    disableCamera(nullptr);
    // The meter came from the display, so it goes back through the hook and isn't deleted here.
    // Without a meter of its own the controller leaves the display's alone.
    if (lmcontroller->meter != nullptr) minigamemeter::killDisplayMeter();
    delete lmcontroller;
    // Target missions that are still running find null from here on and skip their reports.
    lmcontroller = nullptr;
}

Critter* ShootingGalleryController::getTarget() const {
    return target != nullptr ? target->getCritter() : nullptr;
}

void ShootingGalleryController::targetHurt() {
    if (meter == nullptr) return;
    Critter* c = getTarget();
    // With the critter gone the meter slides to zero, but the squad health isn't written.
    if (c == nullptr) {
        meter->updateHealth(0.0f, true);
        return;
    }
    const float h = static_cast<float>(c->hitPoints);
    meter->updateHealth(h, true);
    globals.setGroupHealth(h);
}

void ShootingGalleryController::updateHealthBar() {
    if (meter != nullptr) meter->update();
}

// DEAD isn't enough: only at REPORTED has targetHurt been given its chance to pass on the final
// hit points. Without a target the game doesn't count as over.
bool ShootingGalleryController::isGameOver() const {
    return target != nullptr && target->state == GalleryTargetMission::REPORTED;
}

// The target.

GalleryTargetMission::~GalleryTargetMission() {
    ShootingGalleryController* g = ShootingGalleryController::getShootingGalleryController();
    // Another target mission may have taken the place since, so a mission clears only its own
    // entry.
    if (g != nullptr && g->target == this) g->assignTargetCritter(nullptr);
}

// Rounding up keeps a fraction alive: 0.2 gives 1 and 37.4 gives 38. NaN, infinity, zero and
// negative health all give 1, and the cap keeps the conversion to int in range.
int GalleryTargetMission::hitPointsFor(float groupHealth) {
    if (!std::isfinite(groupHealth) || groupHealth <= 0.0f) return 1;
    if (groupHealth > kMaxHitPoints) groupHealth = kMaxHitPoints;
    return static_cast<int>(std::ceil(groupHealth));
}

void GalleryTargetMission::track() {
    Critter* c = getCritter();
    mud::Camera* camera = activeCamera();
    if (c == nullptr || camera == nullptr) return;
    bent::Vec3f f = camera->getOrient().transformYAxis();
    const float len = std::sqrt(f.lengthSquared());
    // The negated test also catches NaN, so a degenerate orientation leaves the target where it
    // was. Dividing by the length below keeps the distance at one unit even if the quaternion
    // isn't normalized.
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    f = f * (1.0f / len);
    c->warp(camera->getPos() + f, camera->getOrient(), c->getThingCell());
}

bent::DispatchResult GalleryTargetMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    ShootingGalleryController* g = ShootingGalleryController::getShootingGalleryController();
    switch (state) {
        case NEW: {
            if (g == nullptr) return bent::DISPATCH_YIELD;
            g->assignTargetCritter(this);
            state = TRACKING;
            c->alpha = 0.0f;
            const int hp = hitPointsFor(globals.getGroupHealth());
            // The maximum is raised when it is too low, so the target doesn't start above it; a
            // higher maximum stays.
            if (c->maxHitPoints < hp) c->maxHitPoints = hp;
            c->hitPoints = hp;
            track();
            break;
        }
        case TRACKING:
            track();
            break;
        case HURT:
            // Several hits between two updates end in one report, which is enough because
            // targetHurt reads the current hit points.
            state = TRACKING;
            if (g != nullptr) g->targetHurt();
            break;
        case DEAD:
            if (g != nullptr) g->targetHurt();
            state = REPORTED;
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

bool GalleryTargetMission::handleException(const char* name) {
    if (name == nullptr) return true;
    // Death is final: a second "dead" would otherwise take REPORTED back to DEAD, and isGameOver
    // would turn false again until the next update.
    const bool dead = state == DEAD || state == REPORTED;
    if (std::strcmp(name, "hurt") == 0 && !dead) state = HURT;
    if (std::strcmp(name, "dead") == 0 && !dead) state = DEAD;
    return true;
}

// Only the first letter counts, and only in lower case; a null or empty name gets the egg.
const char* GalleryTargetMission::splashFor(const char* speciesName) {
    const char first = speciesName != nullptr ? speciesName[0] : '\0';
    if (first == 'b') return "characters/butler_shooter_2/fx_fish_splat";
    if (first == 'c') return "menus/shooting_gallery/fx_clawswipe";
    return "menus/shooting_gallery/fx_egg_splat";
}

bool GalleryTargetMission::calculateSplashOnScreen(const bent::Vec3f& position, bent::Mat4f* out) {
    mud::Camera* camera = activeCamera();
    if (camera == nullptr) return false;
    const bent::Vec3f d = position - camera->getPos();
    const bent::Quat4f q = camera->getOrient();
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n > 0.0f)) return false;
    // The inverse is the conjugate divided by the squared length, which also holds for an
    // orientation that isn't normalized. The test above rules out dividing by zero.
    const bent::Quat4f inverse(-q.x / n, -q.y / n, -q.z / n, q.w / n);
    bent::Vec3f local;
    inverse.transform(d, &local);
    // Depth (local.y) is dropped, so distance doesn't change the place: a hit at local (0.5, 9,
    // 0.25) goes to (-1.6, 0, 0.6).
    const bent::Vec3f at(-3.2f * local.x, 0.0f, 2.4f * local.z);
    if (!std::isfinite(at.x) || !std::isfinite(at.z)) return false;
    *out = bent::Mat4f::identity;
    out->setTranslation(at);
    return true;
}

void gallerytargetMission(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new GalleryTargetMission());
}

void gstargetCallBack(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || message.type != TandrelDamageMessage::kType) return;
    const TandrelDamageMessage& d = message.as<TandrelDamageMessage>();
    // The same hit reported twice in a row costs health once. An id of -1 is exempt, so each such
    // message counts.
    if (d.hitId != -1 && d.hitId == c->lastHitId) return;
    c->lastHitId = d.hitId;
    // Hits on a dead target neither splash nor raise "dead" again.
    if (c->hitPoints <= 0) return;
    // A negative amount counts as 0, so a message can't heal the target, though it still splashes
    // and raises "hurt".
    c->decreaseHealth(d.amount > 0 ? d.amount : 0);
    bent::Mat4f at;
    // Without a sender or a usable camera only the splash is left out; the damage has already been
    // taken.
    if (d.sender != nullptr && GalleryTargetMission::calculateSplashOnScreen(d.position, &at)) {
        const Critter* from = d.sender->isCritter();
        const char* kind =
            from != nullptr && from->species != nullptr ? from->species->name.c_str() : nullptr;
        mud::EffectHandle splash;
        splash.init(GalleryTargetMission::splashFor(kind), hudCells(), mud::EFFECT_STOP_ON_RELEASE,
                    nullptr, &at, -1);
    }
    exceptionMission(dispatch, c->hitPoints > 0 ? "hurt" : "dead");
}

}  // namespace game
