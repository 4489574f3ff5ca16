#pragma once

#include <vector>

namespace mud {

class Camera;

// The cameras that want the view; the last pushed is active.
class CameraStack {
public:
    // Moves a camera already on the stack to the top.
    void push(Camera* camera);
    // Nothing when it is not on the stack.
    void remove(Camera* camera);
    bool contains(const Camera* camera) const;
    // Null when empty.
    Camera* getActiveCamera() const { return cameras.empty() ? nullptr : cameras.back(); }

    std::vector<Camera*> cameras;
};

}  // namespace mud
