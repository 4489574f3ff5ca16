#include "main/camera/ArrivalSteering.h"

#include <cmath>

namespace {

// A value that is not greater than -limit (NaN too) gives -limit.
float clampSigned(float v, float limit) {
    if (!(v > -limit)) return -limit;
    return v < limit ? v : limit;
}

}  // namespace

float arrivalAccel(const float& target, const float& position, const float& velocity,
                   float slowDistance, float maxSpeed, float maxAccel, float seconds) {
    if (!(seconds > 0.0f)) return 0.0f;
    const float offset = target - position;
    float desired;
    if (slowDistance > 0.0f) {
        desired = clampSigned(maxSpeed * offset / slowDistance, maxSpeed);
    } else {
        // No slowing zone: full speed toward the target, none on it.
        desired = offset > 0.0f ? maxSpeed : offset < 0.0f ? -maxSpeed : 0.0f;
    }
    return clampSigned((desired - velocity) / seconds, maxAccel);
}

bent::Vec3f arrivalAccel(const bent::Vec3f& target, const bent::Vec3f& position,
                         const bent::Vec3f& velocity, float slowDistance, float maxSpeed,
                         float maxAccel, float seconds) {
    if (!(seconds > 0.0f)) return bent::Vec3f();
    const bent::Vec3f offset = target - position;
    const float dist = std::sqrt(offset.lengthSquared());
    float speed;
    if (slowDistance > 0.0f) {
        speed = maxSpeed * dist / slowDistance;
        if (speed > maxSpeed) speed = maxSpeed;
    } else {
        speed = dist > 0.0f ? maxSpeed : 0.0f;
    }
    const bent::Vec3f desired =
        speed == 0.0f || dist == 0.0f ? bent::Vec3f() : offset * (speed / dist);
    bent::Vec3f a = (desired - velocity) * (1.0f / seconds);
    const float a2 = a.lengthSquared();
    if (a2 > maxAccel * maxAccel) {
        const float len = std::sqrt(a2);
        // An infinite length scales to maxAccel along its direction only
        // when it is finite; otherwise no push.
        a = std::isfinite(len) ? a * (maxAccel / len) : bent::Vec3f();
    }
    return a;
}
