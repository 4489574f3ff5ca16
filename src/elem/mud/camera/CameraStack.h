#pragma once

#include "elem/mud/world/Sim.h"

namespace game {
class TandrelCamStack;
}

namespace mud {

class Camera;

// The cameras that want the view, the active one on top (the last). The
// stack owns none of them. Its storage lies outside every heap, so it never
// holds memory of a level heap.
class CameraStack {
public:
    CameraStack() = default;
    CameraStack(const CameraStack&) = delete;
    CameraStack& operator=(const CameraStack&) = delete;
    virtual ~CameraStack();

    // Moves a camera already on the stack to the top; the camera gets
    // onActivate with the previous top (itself when it was the top). Null
    // is ignored.
    virtual void activateCamera(Camera* camera);
    // Only an active camera: takes it off; when it was the top, the new top
    // gets onActivate with it (null while it is being destroyed).
    virtual void deactivateCamera(Camera* camera);
    // From the camera's destructor: off the stack, and forgotten wherever
    // the stack keeps it.
    virtual void cameraDestroyed(Camera* camera);
    // Answers the game's stack without run-time type information.
    virtual game::TandrelCamStack* isGameStack() { return nullptr; }

    // Null when empty.
    Camera* getActiveCamera() const { return cameras.empty() ? nullptr : cameras.back(); }
    bool usingDefaultCamera() const;
    // The top when it is a default camera, else the highest default camera
    // below it is activated; false when there is none.
    bool reactivateDefaultCamera();
    bool contains(const Camera* camera) const;

    Sim::SystemVector<Camera*> cameras;

protected:
    // The camera whose destructor runs, so that nobody is told of it.
    Camera* m_dying = nullptr;
};

}  // namespace mud
