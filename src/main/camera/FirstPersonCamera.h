#pragma once

#include "elem/bent/math/Vec2f.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/camera/TandrelCamera.h"

namespace game {

class FirstPersonPositioner;

// First-person tuning, from the script table "firstPersonCamera" (every
// first-person camera reads it). Degrees; the limits are magnitudes.
struct CAM_CONST {
    static float MAX_FIRST_PERSON_PITCH;
    static float MAX_FIRST_PERSON_YAW;
    static float MAX_FIRST_PERSON_PITCH_DELTA;
    static float MAX_FIRST_PERSON_YAW_DELTA;
    static float GALLERY_X_DELTA;
    static float GALLERY_Y_DELTA;
    static float GALLERY_X_DEADZONE;
    static float GALLERY_Y_DEADZONE;
};

// The world through a child's eyes or from a level locator: the main stick
// looks around within limits of the positioner's facing, and a reticle
// effect shows where the inventions aim.
class FirstPersonCamera : public TandrelCamera, public mud::EffectDriver {
public:
    // Takes the positioner.
    FirstPersonCamera(FirstPersonPositioner* positioner, bool showReticle);
    // The limits from the caller (a camera node's own) instead of the table.
    FirstPersonCamera(FirstPersonPositioner* positioner, bool showReticle, float maxPitch,
                      float maxYaw);
    // Puts the player camera's and the child's facing right first, then
    // stops the reticle and deletes the positioner.
    ~FirstPersonCamera() override;

    mud::Thing* getFocus() const override { return nullptr; }
    void update(float seconds) override;
    bool isDefault() const override { return false; }
    bool isFreeCam() const override { return false; }
    FirstPersonCamera* isFirstPersonCamera() override { return this; }
    bool suppressGUI() const override { return false; }
    void onActivate(mud::Camera* previous) override;
    // Hands the view, turned upright, to the player camera.
    void deactivate() override;
    virtual void handleInput(float seconds);

    void getEffectOrigin(bent::Mat4f* origin) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;

    // The world point under the reticle.
    bent::Vec3f getReticlePos() const;
    // Unit, from the point toward the reticle; zero where they meet.
    bent::Vec3f getPointToReticleVector(const bent::Vec3f& from) const;
    // Places the reticle effect for a reticle position in pixels from the
    // screen centre; a viewport without size gives the centre.
    void showInterfaceComponent(const bent::Vec2f& p);

    FirstPersonPositioner* positioner;
    int frameCount;
    bool showReticle;
    // Degrees, relative to the positioner's facing.
    float pitchOffset;
    float yawOffset;
    // Pixels from the screen centre, x right, y up.
    bent::Vec2f reticlePos;
    mud::EffectHandle reticleEffect;
    float lastStep;
    bool targetInSight;
    float maxPitch;
    float maxYaw;

protected:
    static bool s_inUpdate;

private:
    void readTuning(bool readDeadZones);
};

// The shooting gallery's: the stick moves the reticle, the view stays.
class ShootingGalleryCamera : public FirstPersonCamera {
public:
    ShootingGalleryCamera(FirstPersonPositioner* placer, bool reticle)
        : FirstPersonCamera(placer, reticle) {}
    void handleInput(float seconds) override;
};

// Whether the player asks for the first-person view this tick: "goFirstPerson"
// above 0 forces it, below 0 forbids it; otherwise, where
// "AllowFirstPersonCamera" allows it, a camera-reset button held for more
// than 10 ticks (or at once while a node-graph camera is alive).
bool wantFirstPersonCamera();

}  // namespace game
