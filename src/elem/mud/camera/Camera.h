#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Thing.h"

namespace game {
class FirstPersonCamera;
}

namespace mud {

class Cell;
class CameraStack;

// Base of every camera: a thing of the world with a pose and a horizontal
// field of view, in a cell. Only the top of the simulation's camera stack
// is updated and drawn from; the active flag is set exactly while the
// camera is on the stack.
class Camera : public Thing {
public:
    // Half size of the cube a camera occupies in the thing tree: the
    // half-diagonal of a 4:3 near plane 0.25 in front of a 70 degree field.
    static const float s_boundsHalfSize;

    // Feature "camera"; identity orientation, a field of 70 degrees.
    Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    // A camera still on the stack leaves it here; the camera below it is
    // then told with a null previous camera, since the derived parts of
    // this one are gone already.
    ~Camera() override;

    bent::Vec3f worldToLocal(const bent::Vec3f& p) const override;
    bent::Vec3f localToWorld(const bent::Vec3f& p) const override;
    bent::Vec3f getPos() const override { return position; }
    bent::Quat4f getOrient() const override { return orientation; }
    Thing* getFocus() const override = 0;

    // Degrees, horizontal.
    virtual float getFOV() const { return fov; }
    virtual bent::Vec3f getEyePos() const { return position; }
    virtual void resetOrient(const bent::Quat4f& q) { orientation = q; }
    // Every override ends with keepFinitePose.
    virtual void update(float seconds) = 0;
    virtual bool isDefault() const = 0;
    virtual bool isFreeCam() const { return false; }
    // The game's first-person view answers itself.
    virtual game::FirstPersonCamera* isFirstPersonCamera() { return nullptr; }
    virtual bool suppressGUI() const = 0;
    // Heard from the focus's target point where there is a focus, else from
    // the eye; always with the camera's orientation.
    virtual void getListenerPosition(bent::Vec3f* position, bent::Quat4f* orientation) const;
    // previous may be this camera itself, or null when it is being
    // destroyed: an override must not read a null previous camera.
    virtual void onActivate(Camera* previous);
    virtual void activate();
    virtual void deactivate();

    // Places the camera at once in the given cell: no portals walked.
    void warp(const bent::Vec3f& pos, const bent::Quat4f& q, Cell* cell);
    void setActive(bool on);
    bool isActive() const { return active != 0; }
    // The cube of s_boundsHalfSize around the thing's position.
    void updateBounds();

    // True when the pose is finite, which then becomes the last good pose;
    // otherwise the last good pose comes back and the fault is reported,
    // once per camera.
    bool keepFinitePose();

    // The simulation's camera stack, or null.
    static CameraStack* getStack();

    bent::Vec3f position;
    bent::Quat4f orientation;
    float fov;
    int32_t active;

protected:
    bent::Vec3f m_goodPosition;
    bent::Quat4f m_goodOrientation;
    bool m_poseFaultReported;
};

}  // namespace mud
