#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/levels/GameLevel.h"

namespace mud {
class TransformNode;
}

namespace game {

// The leech minigame's level: the stick moves a reticle over the screen, a
// shot button fires a pellet from "popperlocator" toward what the eye's
// ray meets, and pushing the reticle against a side edge turns the view
// ("animCamGroup"'s input 6, in radians). The leeches bite the aunt
// through the leech controller, which this level makes and removes; when
// her health is gone "mini_mission_score" reads 5 (-1 before).
//
// Settled here:
// - the in-game start runs first (it places the squad, the camera and the
//   heads-up display the game is seen through), then the game-save nodes,
//   the controller with the boat meter, the popper and the camera group;
// - the camera taken on the first tick is held by a weak link: once it is
//   gone the level takes the active camera again;
// - no aiming without a render buffer or with a field of view whose
//   tangent is not finite (held within 1..179 degrees);
// - a pellet kind without a record fires nothing (reported once);
// - the loss is written once, not every tick.
class LeechGameLevel : public GameLevel, public mud::EffectDriver {
public:
    static constexpr float kCursorSpeed = 12.5f;
    static constexpr float kCursorLimitX = 300.0f;
    static constexpr float kMaxHeadingDelta = 30.0f;
    static constexpr float kPelletSpeed = 20.0f;
    static constexpr int kPelletLifetime = 120;
    static constexpr int kLossScore = 5;
    static constexpr const char* kPellet = "inventions/popper/fx_peppermint";
    static constexpr const char* kReticle = "interface/fx_reticule";

    static BaseLevel* factory(const char* name);
    explicit LeechGameLevel(const char* name);
    ~LeechGameLevel() override;

    void start(const char* locator, bool restart) override;
    void updateTask() override;
    bool wantControllerPaused() override;
    void onBeforeUpdate() override;

    void processPuzzleInput();
    void checkCollision();
    void showInterfaceComponent(const bent::Vec2f& at);

    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;

    // The eye ray's direction in the camera's frame for a cursor, a buffer
    // and a field of view; false when there is none.
    static bool rayDirection(const bent::Vec2f& cursor, const bent::Vec2f& buffer, float fov,
                             bent::Vec3f* out);

    const bent::Vec2f& getCursor() const { return m_cursor; }
    float getViewTurn() const { return m_viewTurn; }
    mud::Camera* getCamera() const { return m_camera.get(); }
    const bent::Vec3f& getPopperPosition() const { return m_popperPosition; }
    bool isOnTarget() const { return m_onTarget != 0; }
    int getShotsFired() const { return m_shotsFired; }

private:
    bent::Vec2f m_cursor;
    float m_viewTurn = 0.0f;
    int32_t m_fast = 0;
    int32_t m_cameraCaptured = 0;
    bent::WeakPtr<mud::Camera> m_camera;
    mud::TransformNode* m_cameraGroup = nullptr;
    bent::Vec3f m_popperPosition;
    mud::EffectHandle m_reticle;
    int32_t m_onTarget = 0;
    int32_t m_lossWritten = 0;
    int32_t m_shotsFired = 0;
    int32_t m_pelletReported = 0;

    void fire(const bent::Vec3f& start, const bent::Vec3f& dir);
};

}  // namespace game
