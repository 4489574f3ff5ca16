/*
 * Keeps a cursor that the pad copy moves before the update, and turns it into a ray, a reticle and
 * pellets during the update. onBeforeUpdate refreshes the copy and moves the cursor; updateTask
 * runs the base level, then aims and fires from the live pad, then looks at the gallery controller
 * for the end of the game. Aiming and the reticle share m_cursor, and m_onTarget carries the
 * result of the aim to the reticle effect. The live pad is acknowledged after aiming, and the next
 * copy takes those marks along.
 */
#include "main/levels/ShootingGalleryLevel.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/levels/MiniGameLevelRules.h"
#include "main/minigames/ShootingGalleryController.h"
#include "main/shell/Globals.h"
#include "main/ui/MenuPause.h"

namespace game {

namespace {

constexpr const char* kScore = "mini_mission_score";
constexpr int kAttackTarget = 11;
constexpr unsigned kShotMask = 0x10;

// A NaN would otherwise come out of the clamp in moveCursor as the negative edge and throw the
// cursor there.
float stickValue(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

BaseLevel* ShootingGalleryLevel::factory(const char* name) {
    return new ShootingGalleryLevel(name);
}

ShootingGalleryLevel::ShootingGalleryLevel(const char* name) : GameLevel(name) {
    m_pad.initControllerState();
    mud::GameStateVar::set(kScore, -1.0f);
}

// The reticle was started with this level as its driver, so it is detached and stopped here, while
// the level's members still exist.
ShootingGalleryLevel::~ShootingGalleryLevel() {
    ShootingGalleryController::clean();
    m_reticle.detach();
    m_reticle.stop(true);
    m_reticle.uninit();
}

void ShootingGalleryLevel::start(const char* locator, bool restart) {
    GameLevel::start(locator, restart);
    minigamerules::markGameSaveNodes(m_name);
    ShootingGalleryController::make();
}

void ShootingGalleryLevel::handleControllerPause() {
    // Without a game controller the copy keeps its last state.
    if (const bent::ControllerState* live = getGameController()) m_pad = *live;
}

void ShootingGalleryLevel::onBeforeUpdate() {
    mud::Sim* sim = mud::g_sim;
    // A missing sim or signals object counts as input not paused, so the copy is still refreshed.
    if (sim == nullptr || sim->signals == nullptr || sim->signals->pausePlayerInput == 0)
        handleControllerPause();
    if (!wantGamePaused() && !m_cheatHandler.cheatingActive()) processPuzzleInput();
}

// Adds 20.5 pixels per call at full stick, or 41 when fast, and clamps to half the buffer. In a
// 640 wide buffer x = 310 with full stick stops at 320, not 330.5. A buffer of no size holds the
// cursor at 0.
bent::Vec2f ShootingGalleryLevel::moveCursor(const bent::Vec2f& cursor, const bent::Vec2f& stick,
                                             bool fast, const bent::Vec2f& buffer) {
    const float speed = kCursorSpeed * (fast ? 2.0f : 1.0f);
    const float w = std::max(0.0f, buffer.x * 0.5f), h = std::max(0.0f, buffer.y * 0.5f);
    return bent::Vec2f(std::min(w, std::max(-w, cursor.x + stickValue(stick.x) * speed)),
                       std::min(h, std::max(-h, cursor.y + stickValue(stick.y) * speed)));
}

void ShootingGalleryLevel::processPuzzleInput() {
    const bent::ControllerState* pad = &m_pad;
    // A pause press while the cheat button is down opens no menu.
    if (!isMenuPresent() && fadeComplete() && minigamerules::buttonFresh(pad, BUTTON_PAUSE) &&
        !minigamerules::buttonDown(pad, BUTTON_CHEAT))
        pushNewMenu(new MenuPause(false));
    m_fast = minigamerules::buttonDown(pad, BUTTON_CAMERA_RESET) ||
                     minigamerules::buttonDown(pad, BUTTON_CAMERA_RESET2)
                 ? 1
                 : 0;
    m_cursor = moveCursor(m_cursor, pad->mainStick, m_fast != 0, rancid::getUpdateBufferSize());
}

void ShootingGalleryLevel::updateTask() {
    GameLevel::updateTask();
    checkCollision();
    ShootingGalleryController* g = ShootingGalleryController::getShootingGalleryController();
    if (g == nullptr) return;
    g->updateHealthBar();
    // At the end of the game the score is written and the target is taken from the controller; aim
    // neither moves the reticle nor fires without a target.
    if (g->isGameOver()) {
        mud::GameStateVar::set(kScore, static_cast<float>(kEndScore));
        g->assignTargetCritter(nullptr);
    }
}

bool ShootingGalleryLevel::pelletDirection(const bent::Vec3f& start, const bent::Vec3f& ray,
                                           bool hit, const bent::Vec3f& point, bent::Vec3f* out) {
    bent::Vec3f dir = ray;
    if (hit) {
        const bent::Vec3f d = point - start;
        // The squared lengths are compared, so no root is needed. A hit at (0, 12, 0) from a start
        // at the origin gives (0, 1, 0); a hit within 0.001 has no dependable direction, and the
        // ray is used instead.
        if (d.lengthSquared() > kHitEpsilon * kHitEpsilon) dir = d;
    }
    const float len = std::sqrt(dir.lengthSquared());
    // The negated test catches NaN as well as zero, before the division; out is left untouched.
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    *out = dir * (1.0f / len);
    return true;
}

void ShootingGalleryLevel::checkCollision() {
    bent::ControllerState* pad = getGameController();
    aim(pad);
    // This must follow aim, which looks for fresh buttons: acknowledging first would leave none to
    // fire with.
    if (pad != nullptr) pad->acknowledgeAll();
}

void ShootingGalleryLevel::aim(bent::ControllerState* pad) {
    mud::Sim* sim = mud::g_sim;
    mud::Camera* camera = sim != nullptr && sim->cameraStack != nullptr
                              ? sim->cameraStack->getActiveCamera()
                              : nullptr;
    // Set before the null test, so that a lost camera also clears the stored one.
    m_camera = camera;
    if (camera == nullptr) return;
    if (FirstPersonCamera* fp = camera->isFirstPersonCamera()) {
        if (fp->showReticle || !fp->reticleEffect.empty()) {
            fp->showReticle = false;
            fp->reticleEffect.stop(true);
            fp->reticleEffect.uninit();
        }
    }
    bent::Vec3f v;
    if (!minigamerules::rayDirection(m_cursor, rancid::getUpdateBufferSize(), camera->getFOV(), &v))
        return;
    const bent::Vec3f start = camera->getPos() - bent::Vec3f(0.0f, 0.0f, kEyeDrop);
    bent::Vec3f dir;
    camera->getOrient().transform(v, &dir);
    const float len = std::sqrt(dir.lengthSquared());
    // rayDirection's vector has no fixed length. Scaled to 30, dir serves as both the segment to
    // test and the direction to fire in.
    if (len > 0.0f) dir = dir * (kRayLength / len);
    ShootingGalleryController* g = ShootingGalleryController::getShootingGalleryController();
    Critter* target = g != nullptr ? g->getTarget() : nullptr;
    if (target == nullptr) return;
    Targeter* targeter = Targeter::getGlobalTargeter();
    const int code =
        targeter != nullptr ? targeter->classifyRayTarget(start, start + dir, target) : 0;
    // Comes before the pad test, so the reticle follows the cursor even with no pad.
    showInterfaceComponent(m_cursor);
    m_onTarget = code == kAttackTarget ? 1 : 0;
    if (pad == nullptr) return;
    // One press gives one shot: m_heldFireButton blocks every fire button until the held one is
    // up. With attack held, a press of jump does nothing, and being acknowledged that frame it
    // does not fire later either.
    if (m_heldFireButton != -1 &&
        !minigamerules::buttonDown(pad, static_cast<uint8_t>(m_heldFireButton)))
        m_heldFireButton = -1;
    if (m_heldFireButton != -1) return;
    for (uint8_t b : {BUTTON_ATTACK, BUTTON_SWITCH_PLAYERS, BUTTON_JUMP, BUTTON_ACTION}) {
        if (!minigamerules::buttonFresh(pad, b)) continue;
        // Recorded before fire, so an attempt that makes no pellet also needs a release before the
        // next one.
        m_heldFireButton = b;
        fire(camera, target, start, dir);
        return;
    }
}

void ShootingGalleryLevel::fire(mud::Camera* camera, Critter* target, const bent::Vec3f& start,
                                const bent::Vec3f& ray) {
    ProjectileData* kind = ProjectileData::find(kPellet);
    if (kind == nullptr) {
        if (m_pelletReported == 0)
            bent::dbg_dprintf("%s: no projectiles record \"%s\"\n", m_name, kPellet);
        m_pelletReported = 1;
        return;
    }
    mud::Sim* sim = mud::g_sim;
    mud::SimCollisionResult hit;
    const bool met = sim != nullptr && sim->thingTree != nullptr &&
                     sim->thingTree->collideSegment(target, start, start + ray, kShotMask, &hit);
    bent::Vec3f u;
    // The point is read only when met is true. The pellet then flies from below the eye towards
    // what the ray struck.
    if (!pelletDirection(start, ray, met, hit.point, &u)) return;
    Projectile* p = Projectile::make(start, camera->getThingCell(), u * kPelletSpeed, u, target);
    if (p == nullptr) return;
    p->initWithEffectHandle(nullptr, kind,
                            mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_DETACH_ON_RELEASE,
                            kPelletLifetime);
    // Reached only when a projectile was made, so failed attempts are not counted.
    ++m_shotsFired;
}

void ShootingGalleryLevel::showInterfaceComponent(const bent::Vec2f& cursor) {
    bent::Mat4f m;
    if (!minigamerules::overlayPlacement(cursor, rancid::getUpdateBufferSize(), &m)) return;
    // A running reticle is only moved; init below is for the first call, or for one after the
    // effect has become empty.
    if (!m_reticle.empty()) {
        m_reticle.setEffectOrigin(m);
        return;
    }
    mud::Sim* sim = mud::g_sim;
    // No reticle is started without the menu scheduler; a later aim tries again.
    if (sim == nullptr || sim->menuScheduler == nullptr) return;
    twig::CellSet cells;
    getEffectCells(&cells);
    m_reticle.init(kReticle, cells, mud::EFFECT_DETACH_ON_RELEASE, this, &m, sim->menuScheduler, 9);
}

void ShootingGalleryLevel::getEffectCells(twig::CellSet* cells) const {
    // Cleared first, so without a sim or a HUD cell the caller gets an empty set.
    cells->clear();
    mud::Sim* sim = mud::g_sim;
    mud::Cell* cell = globals.cells[Globals::HUD_CELL];
    if (sim != nullptr && cell != nullptr) cells->add(sim->getCellID(cell));
}

void ShootingGalleryLevel::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    (*in)[0] = m_onTarget != 0 ? 1.0f : 0.0f;
}

}  // namespace game
