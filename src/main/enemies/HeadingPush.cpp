#include "main/enemies/HeadingPush.h"

#include <cmath>

namespace game {

float wrapHeading(float a) {
    const float pi = 3.14159265358979f;
    const float twoPi = pi - (-pi);
    float r = std::fmod(a + pi, twoPi);
    if (r < 0.0f) r += twoPi;
    r -= pi;
    // fmod's result can round up onto the far end of the range.
    return r >= pi ? r - twoPi : r;
}

void HeadingPush::compile(HeadingPush other) {
    if (other.weight == 0.0f) return;
    weight += other.weight;
    // Opposite weights that cancel leave the heading as it was.
    if (weight == 0.0f) return;
    heading = wrapHeading(heading + wrapHeading(other.heading - heading) * (other.weight / weight));
}

}  // namespace game
