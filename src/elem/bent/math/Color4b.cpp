/*
 * Converts colours between float and byte channels, each channel on its own.
 */
#include "elem/bent/math/Color4b.h"

namespace bent {

namespace {

inline uint8_t toByte(float channel) {
    float v = channel * 255.0f;
    // "Not above 0" first, so a NaN gives 0.
    if (!(v > 0.0f)) return 0;
    // Clamping comes before the cast because converting an out-of-range float to uint8_t is
    // undefined. An input of 0.5 becomes 127.5 and so 127.
    if (!(v < 255.0f)) return 255;
    return static_cast<uint8_t>(v);
}

inline float toFloat(uint8_t byte) { return static_cast<float>(byte) * 0.003921569f; }

}  // namespace

Color4b::Color4b(const Color4f& colour)
    : r(toByte(colour.r)), g(toByte(colour.g)), b(toByte(colour.b)), a(toByte(colour.a)) {}

Color4f Color4b::getColor4f() const {
    return Color4f(toFloat(r), toFloat(g), toFloat(b), toFloat(a));
}

}  // namespace bent
