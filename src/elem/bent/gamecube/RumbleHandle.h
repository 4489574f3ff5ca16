#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"

namespace bent {

// A source of controller rumble and camera shake. Each tick the level
// combines the active handles as seen from the listener; each combined
// value is the largest of the handles' values of its kind.
class RumbleHandle {
public:
    RumbleHandle();
    ~RumbleHandle();
    RumbleHandle(const RumbleHandle&) = delete;
    RumbleHandle& operator=(const RumbleHandle&) = delete;

    void setControllerRumble(float big, float little);
    void setCameraShake(float vertical, float horizontal);
    // Full strength within inner of position, none from outer on, linear in
    // between.
    void setDistanceAttenuation(const Vec3f& position, float inner, float outer);
    void clearDistanceAttenuation();

    // Switch the combined rumble and shake outputs on or off as a whole.
    static void setRumbleState(bool rumbleOn, bool shakeOn);
    // The combined values (0 while switched off); null pointers are skipped.
    static void getControllerRumble(float* big, float* little);
    static void getCameraShake(float* vertical, float* horizontal);
    static void updateRumbleHandles(const Vec3f& listener);

    float bigRumble;
    float littleRumble;
    float shakeVertical;
    float shakeHorizontal;
    Vec3f position;
    // Below 0: no attenuation.
    float innerDistance;
    float outerDistance;
    // In the active set: at least one value is above 0.
    int32_t active;

private:
    void updateActive();
};

}  // namespace bent
