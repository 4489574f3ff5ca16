#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/levels/GameLevel.h"

namespace game {

class Critter;

// The shooting gallery: the stick moves a reticle over the screen and a
// shot button fires a pellet from just below the eye along the ray
// through it. The gallery's enemies throw at the invisible target that
// the target mission keeps in front of the camera; when its health is
// gone "mini_mission_score" reads 5 (-1 before), once.
//
// Settled here:
// - as in the other minigame levels the in-game start runs first (the
//   squad stands at the level's start spot, the heads-up display that
//   holds the meter is set up); the view is the level's gallery camera
//   node's; then the game-save nodes and the gallery controller;
// - the pad copy is refreshed every tick: by the base level while the
//   controller is held paused (the gallery camera freezes the squad, which
//   holds it so), else before the tick; the live state is left as it is;
// - no aiming without a render buffer or with a field of view whose
//   tangent is not finite (held within 1..179 degrees);
// - a segment hit nearer than kHitEpsilon to the start keeps the ray;
// - a pellet kind without a "projectiles" record fires nothing (reported
//   once), so no projectile is made that would never fly;
// - the buttons are acknowledged every frame, with or without a camera
//   or a target, so a held pause button never reopens the pause menu;
// - a fire-button index past the pad's buttons is never pressed;
// - the gallery camera's own reticle is put away: the level's is the one
//   the player aims with;
// - the reticle is started with the detach flag and stopped at once when
//   the level goes, so it never asks a gone level for its cells.
class ShootingGalleryLevel : public GameLevel, public mud::EffectDriver {
public:
    static constexpr float kCursorSpeed = 20.5f;
    static constexpr float kPelletSpeed = 20.0f;
    static constexpr int kPelletLifetime = 160;
    static constexpr int kEndScore = 5;
    static constexpr float kRayLength = 30.0f;
    static constexpr float kEyeDrop = 0.2f;
    static constexpr float kHitEpsilon = 1e-3f;
    static constexpr const char* kPellet = "inventions/popper/fx_peppermint";
    static constexpr const char* kReticle = "interface/fx_reticule";

    static BaseLevel* factory(const char* name);
    explicit ShootingGalleryLevel(const char* name);
    ~ShootingGalleryLevel() override;

    void start(const char* locator, bool restart) override;
    void updateTask() override;
    void handleControllerPause() override;
    void onBeforeUpdate() override;

    void processPuzzleInput();
    void checkCollision();
    void showInterfaceComponent(const bent::Vec2f& cursor);

    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;

    // The pellet's direction from start along ray: to the segment's hit
    // point when one lies beyond kHitEpsilon, else the ray; unit length,
    // false for a ray of no length.
    static bool pelletDirection(const bent::Vec3f& start, const bent::Vec3f& ray, bool hit,
                                const bent::Vec3f& point, bent::Vec3f* out);
    // The cursor after one frame of stick within a buffer.
    static bent::Vec2f moveCursor(const bent::Vec2f& cursor, const bent::Vec2f& stick, bool fast,
                                  const bent::Vec2f& buffer);

    const bent::Vec2f& getCursor() const { return m_cursor; }
    void setCursor(const bent::Vec2f& c) { m_cursor = c; }
    bool isOnTarget() const { return m_onTarget != 0; }
    int getShotsFired() const { return m_shotsFired; }
    int getHeldFireButton() const { return m_heldFireButton; }
    bool hasReticle() const { return !m_reticle.empty(); }
    const bent::ControllerState& getPadCopy() const { return m_pad; }

private:
    bent::Vec2f m_cursor;
    int32_t m_fast = 0;
    int32_t m_heldFireButton = -1;
    bent::WeakPtr<mud::Camera> m_camera;
    bent::ControllerState m_pad;
    mud::EffectHandle m_reticle;
    int32_t m_onTarget = 0;
    int32_t m_shotsFired = 0;
    int32_t m_pelletReported = 0;

    void aim(bent::ControllerState* pad);
    void fire(mud::Camera* camera, Critter* target, const bent::Vec3f& start,
              const bent::Vec3f& ray);
};

}  // namespace game
