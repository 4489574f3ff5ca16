/*
 * Runs a shooting minigame: the stick moves a cursor, pushing it against a side edge turns the
 * view, and a button press fires a pellet. onBeforeUpdate finds the camera and lets pad input
 * change m_cursor and m_viewTurn. updateTask casts a ray from the camera through that cursor,
 * which places the reticle, sets m_onTarget and gives a shot its aim. Pellets leave from
 * m_popperPosition, read from the level in start, and not from the camera. The mission controller
 * made in start supplies the health that decides a loss.
 */
#include "main/levels/LeechGameLevel.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/critters/GameController.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/levels/MiniGameLevelRules.h"
#include "main/minigames/LeechMissionController.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuPause.h"

namespace game {

namespace {

constexpr const char* kScore = "mini_mission_score";
// Radians in one degree: a turn of 90 becomes about 1.5708.
constexpr float kRadians = 0.0174533f;
constexpr int kAttackTarget = 11;
constexpr unsigned kShotMask = 0x10;
constexpr float kRayLength = 30.0f;

bool down(const bent::ControllerState* pad, uint8_t b) { return minigamerules::buttonDown(pad, b); }

bool fresh(const bent::ControllerState* pad, uint8_t b) {
    return minigamerules::buttonFresh(pad, b);
}

mud::TransformNode* transformNode(mud::Node* n) {
    return n != nullptr ? n->isTransformNode() : nullptr;
}

}  // namespace

BaseLevel* LeechGameLevel::factory(const char* name) { return new LeechGameLevel(name); }

LeechGameLevel::LeechGameLevel(const char* name) : GameLevel(name) {
    mud::GameStateVar::set(kScore, -1.0f);
}

// The reticle was handed this level in its init, so it is detached, stopped and uninitialised here
// while the level still exists.
LeechGameLevel::~LeechGameLevel() {
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->killBoatMeter();
    LeechMissionController::clean();
    m_reticle.detach();
    m_reticle.stop(true);
    m_reticle.uninit();
    m_cameraGroup = nullptr;
}

void LeechGameLevel::start(const char* locator, bool restart) {
    GameLevel::start(locator, restart);
    minigamerules::markGameSaveNodes(m_name);
    m_viewTurn = 0.0f;
    LeechMissionController::make();
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->makeBoatMeter();
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return;
    // The position is copied once; without this node m_popperPosition keeps the value it had.
    if (mud::TransformNode* p = transformNode(sim->getNodeByName("popperlocator")))
        m_popperPosition = p->getWorldTransform().getRow(3);
    if (sim->levelGraph != nullptr)
        m_cameraGroup = transformNode(sim->levelGraph->getGlobalNode("animCamGroup"));
}

bool LeechGameLevel::wantControllerPaused() {
    return minigamerules::wantControllerPaused(m_switchPending != 0);
}

// The camera is looked up again on each call until one is active, then kept for as long as
// m_camera holds it, even if another becomes the active one. Stick and pause input are ignored
// while the game is paused or a cheat is being entered.
void LeechGameLevel::onBeforeUpdate() {
    mud::Sim* sim = mud::g_sim;
    if (m_camera.get() == nullptr && sim != nullptr && sim->cameraStack != nullptr) {
        if (mud::Camera* c = sim->cameraStack->getActiveCamera()) {
            m_camera = c;
            m_cameraCaptured = 1;
        }
    }
    if (!wantGamePaused() && !m_cheatHandler.cheatingActive()) processPuzzleInput();
}

void LeechGameLevel::processPuzzleInput() {
    bent::ControllerState* pad = getGameController();
    if (pad == nullptr) return;
    // Pause opens only with no menu up, the fade finished and ignoreController at 0. Holding the
    // cheat button blocks it, so that combination stays free for cheats.
    if (!m_menus.present() && fadeComplete() &&
        mud::GameStateVar("ignoreController").get() == 0.0f && fresh(pad, BUTTON_PAUSE) &&
        !down(pad, BUTTON_CHEAT))
        pushNewMenu(new MenuPause(false));
    m_fast = down(pad, BUTTON_CAMERA_RESET) || down(pad, BUTTON_CAMERA_RESET2) ? 1 : 0;
    const float speed = kCursorSpeed * (m_fast != 0 ? 2.0f : 1.0f);
    // A NaN would come out of the min/max clamp below as the left limit and throw the cursor to
    // that edge, so non-finite input counts as a centred stick.
    const float sx = std::isfinite(pad->mainStick.x) ? pad->mainStick.x : 0.0f;
    const float sy = std::isfinite(pad->mainStick.y) ? pad->mainStick.y : 0.0f;
    const float dx = sx * speed;
    m_cursor.x = std::min(kCursorLimitX, std::max(-kCursorLimitX, m_cursor.x + dx));
    const float s = dx >= 0.0f ? 1.0f : -1.0f;
    // Multiplying by the sign of the movement tests only the edge being pushed towards, so moving
    // back off an edge does not turn the view.
    if (m_cursor.x * s >= kCursorLimitX) {
        // Squared dead zone: the stick must pass 0.2 either way. A stick at 0.5 against the right
        // edge lowers the turn by 0.5 degrees per call; the fast buttons speed up the cursor but
        // not this turn.
        if (sx * sx > 0.04f) m_viewTurn -= sx;
        m_viewTurn = std::min(kMaxHeadingDelta, std::max(-kMaxHeadingDelta, m_viewTurn));
        if (m_cameraGroup != nullptr) m_cameraGroup->setInputAttr(6, m_viewTurn * kRadians);
    }
    // The cursor is measured from the screen centre, so a buffer 480 high allows -240 to 240. The
    // top and bottom edges do not turn the view.
    const float h = rancid::getUpdateBufferSize().y * 0.5f;
    m_cursor.y = std::min(h, std::max(-h, m_cursor.y + sy * speed));
}

void LeechGameLevel::updateTask() {
    GameLevel::updateTask();
    checkCollision();
    LeechMissionController* lmc = LeechMissionController::getLeechMissionController();
    if (lmc == nullptr) return;
    lmc->updateAuntHealthBar();
    // m_lossWritten makes this a single write, so a health that stays at or below zero does not
    // set the score again every tick.
    if (lmc->auntHealth <= 0.0f && m_lossWritten == 0) {
        mud::GameStateVar::set(kScore, static_cast<float>(kLossScore));
        m_lossWritten = 1;
    }
}

bool LeechGameLevel::rayDirection(const bent::Vec2f& cursor, const bent::Vec2f& buffer, float fov,
                                  bent::Vec3f* out) {
    return minigamerules::rayDirection(cursor, buffer, fov, out);
}

// Aims, then fires at most one pellet per call, whichever of the four buttons was pressed. Without
// a camera or a usable ray it returns early, leaving the reticle and m_onTarget as they were.
void LeechGameLevel::checkCollision() {
    mud::Camera* camera = m_camera.get();
    if (camera == nullptr) return;
    bent::Vec3f v;
    if (!rayDirection(m_cursor, rancid::getUpdateBufferSize(), camera->getFOV(), &v)) return;
    const bent::Vec3f start = camera->getPos();
    bent::Vec3f dir;
    // rayDirection works relative to the camera; its orientation turns the result into a world
    // direction.
    camera->getOrient().transform(v, &dir);
    if (!(dir.lengthSquared() > 0.0f)) return;
    // Stretches the ray to its full reach, which both the target test and the shot use. For
    // example (0, 0, 2) has length 2, is scaled by 15 and becomes (0, 0, 30).
    dir = dir * (kRayLength / std::sqrt(dir.lengthSquared()));
    Targeter* targeter = Targeter::getGlobalTargeter();
    const int code =
        targeter != nullptr ? targeter->classifyRayTarget(start, start + dir, nullptr) : 0;
    showInterfaceComponent(m_cursor);
    m_onTarget = code == kAttackTarget ? 1 : 0;
    bent::ControllerState* pad = getGameController();
    if (pad == nullptr) return;
    if (fresh(pad, BUTTON_ATTACK) || fresh(pad, BUTTON_SWITCH_PLAYERS) || fresh(pad, BUTTON_JUMP) ||
        fresh(pad, BUTTON_ACTION))
        fire(start, dir);
    pad->acknowledgeAll();
}

// Needs m_camera to be set, which checkCollision has ensured before calling. The ray carries the
// reach in its length, so it must not be normalised beforehand.
void LeechGameLevel::fire(const bent::Vec3f& start, const bent::Vec3f& ray) {
    mud::Camera* camera = m_camera.get();
    mud::Sim* sim = mud::g_sim;
    ProjectileData* kind = ProjectileData::find(kPellet);
    if (kind == nullptr) {
        // Reported once per level object, since every further press would repeat the message.
        if (m_pelletReported == 0)
            bent::dbg_dprintf("%s: no projectiles record \"%s\"\n", m_name, kPellet);
        m_pelletReported = 1;
        return;
    }
    // On a miss the pellet flies parallel to the view ray. On a hit it is aimed from the popper at
    // the point struck, making up for the offset from the camera: popper (0, -2, 0) and hit (0, 0,
    // 10) give (0, 2, 10), or about (0, 0.196, 0.981) as a unit vector.
    bent::Vec3f dir = ray;
    mud::SimCollisionResult hit;
    if (sim != nullptr && sim->thingTree != nullptr &&
        sim->thingTree->collideSegment(sim->playerThing, start, start + ray, kShotMask, &hit))
        dir = hit.point - m_popperPosition;
    // A hit point equal to the popper position has no direction; returning here avoids dividing by
    // zero.
    if (!(dir.lengthSquared() > 0.0f)) return;
    const bent::Vec3f u = dir * (1.0f / std::sqrt(dir.lengthSquared()));
    Projectile* p =
        Projectile::make(m_popperPosition, camera->getThingCell(), u * kPelletSpeed, u, camera);
    if (p == nullptr) return;
    p->initWithEffectHandle(nullptr, kind,
                            mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_DETACH_ON_RELEASE,
                            kPelletLifetime);
    ++m_shotsFired;
}

void LeechGameLevel::showInterfaceComponent(const bent::Vec2f& at) {
    bent::Mat4f m;
    if (!minigamerules::overlayPlacement(at, rancid::getUpdateBufferSize(), &m)) return;
    // The effect is created on the first call that has a menu scheduler, and later calls only move
    // it. Until then each call tries again.
    if (m_reticle.empty()) {
        mud::Sim* sim = mud::g_sim;
        if (sim == nullptr || sim->menuScheduler == nullptr) return;
        twig::CellSet cells;
        getEffectCells(&cells);
        m_reticle.init(kReticle, cells, 0, this, &m, sim->menuScheduler, 9);
    } else {
        m_reticle.setEffectOrigin(m);
    }
}

// The set is left empty when there is no sim or no heads-up cell.
void LeechGameLevel::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    mud::Sim* sim = mud::g_sim;
    mud::Cell* cell = globals.cells[Globals::HUD_CELL];
    if (sim != nullptr && cell != nullptr) cells->add(sim->getCellID(cell));
}

// Input 0 tells the reticle effect whether the last ray classified met an attack target: 1 if so,
// otherwise 0.
void LeechGameLevel::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    (*in)[0] = m_onTarget != 0 ? 1.0f : 0.0f;
}

}  // namespace game
