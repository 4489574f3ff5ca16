#include "elem/bent/math/Color4f.h"

namespace bent {

namespace {

// "Not above 0" and "not below 1", so a NaN ends up 0.
inline float clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    if (!(v < 1.0f)) return 1.0f;
    return v;
}

}  // namespace

void Color4f::setClamped() {
    r = clamp01(r);
    g = clamp01(g);
    b = clamp01(b);
    a = clamp01(a);
}

}  // namespace bent
