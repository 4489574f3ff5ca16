#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/world/Message.h"

namespace bent {
struct ControllerState;
}

namespace mud {
class LocatorNode;
class NodeGraph;
}  // namespace mud

namespace game {

// While non-zero the player critter is not drawn; every player camera's
// construction clears it.
extern int g_hidePlayerCameraFocus;

// Type 33: lock the player camera on a thing.
struct CameraLockOnMessage : mud::Message {
    static constexpr mud::MessageType kType = 33;

    CameraLockOnMessage(mud::Thing* from, mud::Thing* what) : Message(kType, from), target(what) {}

    mud::Thing* target;
};

// The default third-person camera. It follows its focus (the player
// critter) from behind and above, swings round on the camera stick, turns
// back behind the player on the reset buttons, holds its heading on a
// lock-on target, and keeps the player in view around level geometry:
// the automatic follow moves a desired position, the position solver turns
// it into the camera position along the line of sight. Every tuning value
// is read at the moment of use (PlayerCameraTuning.h) but the three radial
// ones, which are taken at construction.
class PlayerCamera : public mud::Camera {
public:
    enum Mode {
        MODE_AUTO = 0,
        MODE_MANUAL = 1,
        MODE_RESET = 2,
        MODE_ROTATE_TO_STOP = 3,
        MODE_LOCK_ON = 4
    };
    // What the camera's queries ask of level geometry: the ordinary probes'
    // 0x10, the camera-only 0x40, and 0x2000.
    static constexpr unsigned kCollisionMask = 0x2050;
    // The active player camera answers box and sphere queries with this bit.
    static constexpr unsigned kObstacleQueryBit = 0x200;

    // Field of 80 degrees; no focus, so nothing moves until setFocus.
    PlayerCamera();
    ~PlayerCamera() override;

    mud::Thing* getFocus() const override { return focus.get(); }
    bool collideBox(const bent::BoundingBox& box, unsigned mask,
                    mud::SimCollisionResult* out) const override;
    bool collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                       mud::SimCollisionResult* out) const override;
    // Type 33 (a CameraLockOnMessage) locks on its thing while that thing is
    // live in the thing tree; others are ignored.
    void onMessage(const mud::Message& message) override;
    bent::Vec3f getEyePos() const override { return position; }
    void update(float seconds) override;
    bool isDefault() const override { return true; }
    bool suppressGUI() const override { return false; }

    virtual void handleInput(const mud::CameraTargetInfo& info, float seconds,
                             bent::ControllerState& pad);
    virtual void updateLockOnCamera(const mud::CameraTargetInfo& info, float seconds);
    virtual void updateResetCamera(const mud::CameraTargetInfo& info, float seconds);
    virtual void updateRotateToStop(const mud::CameraTargetInfo& info, float seconds);
    // Moves the desired position (automatic follow).
    virtual void updateAutoCamera(const mud::CameraTargetInfo& info, float seconds);
    virtual void updateManualRotation(const mud::CameraTargetInfo& info, float seconds);
    virtual void updateOrientation(const bent::Vec3f& target, float seconds, bool snap);
    // Held weakly: a focus that dies leaves the camera where it is.
    virtual void setFocus(mud::Thing* thing);
    virtual void lockOnThing(mud::Thing* thing);
    // Held through its graph: the lock-on ends when the graph goes.
    virtual void lockOnLocator(mud::LocatorNode* locator);
    virtual void endLockOn();

    // Behind the focus in its target orientation, at once; nothing without
    // a focus.
    void resetPosition();
    void resetToOrient(const bent::Quat4f& q);
    void startCameraReset(float heading, bool check);
    // The position solver: camera position, cell and bounds from the
    // desired position.
    void updatePosition(const bent::Vec3f& desired, const mud::CameraTargetInfo& info,
                        float seconds);
    // The box (r, r, 4r) around the position, r the collision radius.
    void updateBounds();
    // What the camera keeps between itself and a wall its line of sight
    // meets, metres.
    static constexpr float kWallClearance = 0.1f;
    // What it keeps from any wall: more than the half-diagonal of its near
    // plane (0.36 m at 0.25 m in an 80 degree field), metres.
    static constexpr float kNearClearance = 0.4f;
    // Where a gap is too narrow for that, the camera comes in toward the
    // target in this many steps, never horizontally closer than
    // kSqueezeClosest (metres).
    static constexpr int kSqueezeSteps = 10;
    static constexpr float kSqueezeClosest = 0.5f;

    mud::Thing* getLockOnThing() const { return lockOn.get(); }
    mud::LocatorNode* getLockOnLocator() const;
    int getMode() const { return mode; }

    bent::WeakPtr<mud::Thing> focus;
    bent::Vec3f velocity;
    bent::Vec3f desiredPosition;
    float distance;
    float radialSpeed;
    float radialMaxSpeed, radialMaxAccel, radialSlowDist;
    // Degrees per second.
    float turnRate;
    // Radians.
    float manualHeading;
    float resetHeading;
    bent::Vec3f lookAtPoint;
    bent::Vec3f lookOffset;
    // How far the look-at point is raised to keep the focus's head in the
    // frame (its target does not follow a rise), metres.
    float headLift;
    int32_t autoResetCountdown;
    int32_t autoResetSwitch;
    int32_t targetLowered;
    int32_t mode;
    bent::WeakPtr<mud::Thing> lockOn;
    int32_t explicitLock;
    // Blocked solver runs in a row, and the guard of the ceiling re-run:
    // each camera's own.
    int32_t occludedRuns;
    int32_t solverGuard;

private:
    // An automatic lock ends out of the critter's lock-on range or once it
    // is defeated; an explicit one holds.
    void keepLockOn(const bent::Vec3f& target);
    // The nearest undefeated critter (horizontally) within its species'
    // lock-on distance, the earlier in the critter list on a tie.
    void acquireLockOn(const bent::Vec3f& target);
    // The position at the radial distance along the line from the target to
    // the desired position, no farther than reach; closer than the closest
    // pull-in it rises instead.
    void placeOnSight(const bent::Vec3f& target, const bent::Vec3f& desired, float span,
                      float reach);
    // Pushes the position off walls nearer than kNearClearance beside its
    // line of sight to the target, and behind it when the view is steep;
    // false when a wall is still that near (a gap too narrow for it).
    bool keepOffWalls(const bent::Vec3f& target, bool steep);
    // The rise of the look-at point that keeps the focus's head inside the
    // frame, up at once and easing back.
    float keepHeadInView(const bent::Vec3f& look, float seconds, bool snap);

    mud::LocatorNode* m_lockOnLocator;
    bent::WeakPtr<mud::NodeGraph> m_lockOnGraph;
};

}  // namespace game
