#pragma once

#include <cstdint>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;
class Critter;
class GalleryTargetMission;
class MiniGameMeter;

// The one gallery controller that the shooting gallery's level and its
// missions share: it knows the target mission (the invisible dummy the
// enemies throw at), owns the stand-alone health meter and carries each
// hit on the target over to the squad health.
//
// Settled here:
// - only the level makes the controller (make, from its start); the
//   missions and the assault crab ask with getShootingGalleryController,
//   which never makes one, and find no target without it;
// - a target mission that goes takes itself out of the controller, so
//   getTarget never reads a gone mission;
// - the meter is made only when there is a heads-up display; without it
//   hits still cost the target's hit points, not the squad health.
class ShootingGalleryController {
public:
    static constexpr const char* kMeterPath = "menus/shooting_gallery/fx_hud_quessa_meter";

    static ShootingGalleryController* make();
    static ShootingGalleryController* getShootingGalleryController() { return lmcontroller; }
    // The target critter of the gallery there is, null without one (the
    // assault crab's query).
    static Critter* galleryTarget();
    static void clean();

    ShootingGalleryController() = default;
    ShootingGalleryController(const ShootingGalleryController&) = delete;
    ShootingGalleryController& operator=(const ShootingGalleryController&) = delete;

    void assignTargetCritter(GalleryTargetMission* mission) { target = mission; }
    Critter* getTarget() const;
    void targetHurt();
    void updateHealthBar();
    bool isGameOver() const;

    GalleryTargetMission* target = nullptr;
    MiniGameMeter* meter = nullptr;

    static ShootingGalleryController* lmcontroller;
};

// "stagehand_target": the invisible dummy one unit in front of the camera,
// facing as it does. Its hit points start at the squad health (at least
// one, rounded up, so a squad with some health left gives a target that
// can be hit) and drive the meter and the squad health.
//
// Settled here:
// - it waits in state NEW until the level has made the controller;
// - without an active camera it keeps its last place;
// - "hurt" changes nothing once it is dead (states DEAD and REPORTED).
class GalleryTargetMission : public AIMission {
public:
    enum TargetState { NEW = 0, TRACKING = 1, HURT = 2, DEAD = 3, REPORTED = 4 };

    GalleryTargetMission() = default;
    ~GalleryTargetMission() override;
    bent::DispatchResult update() override;
    bool handleException(const char* name) override;

    // The overlay placement of a splash for a hit at a world position
    // (the hit in camera space, x to -3.2 x and its height to 2.4 z of the
    // interface cell's plane, no division by depth): false (nothing to
    // place) without an active camera.
    static bool calculateSplashOnScreen(const bent::Vec3f& position, bent::Mat4f* out);
    // The splash of a hit by a critter of the named species.
    static const char* splashFor(const char* speciesName);
    // The squad health as the target's hit points: at least 1, rounded up.
    static int hitPointsFor(float groupHealth);

private:
    void track();
};

void gallerytargetMission(AIDispatch* dispatch, const char* args);
void gstargetCallBack(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
