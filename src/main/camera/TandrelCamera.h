#pragma once

#include "elem/mud/camera/EffectCamera.h"

namespace game {

// The game's level camera: an effect camera with an offset from the point
// it follows, a look-ahead along camera paths and an optional stick mode.
// Base of the path, string-path, youngest-child and first-person cameras.
class TandrelCamera : public mud::EffectCamera {
public:
    // The camera node passes whether its graph is an effect graph.
    explicit TandrelCamera(bool warpWithinCell);
    // Leaves the stack while the camera is still whole.
    ~TandrelCamera() override;

    void update(float seconds) override;
    // Already looks at the player when following it.
    void activate() override;
    // Node attributes: anything not finite counts as 0.
    virtual void setXOffset(float v);
    virtual void setYOffset(float v);
    virtual void setZOffset(float v);
    void setOffsetAlongPath(float v);

    // Looks at the player's target point plus the offset (the argument is
    // not used).
    void updateFollowPlayer(float seconds);
    // The point on the way from from to to that covers seconds * rate of
    // the distance, never more than all of it; from for a zero distance or
    // a step that is not positive.
    static bent::Vec3f softMove(const bent::Vec3f& from, const bent::Vec3f& to, float seconds,
                                float rate);

    float xOffset;
    float yOffset;
    float zOffset;
    float offsetAlongPath;
    int32_t readController;

private:
    void stickStep(float seconds);
};

}  // namespace game
