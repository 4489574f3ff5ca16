/*
 * Holds a colour in four bytes, with conversions to and from Color4f and a set of named constants.
 * Equality compares all four channels, alpha included.
 */
#pragma once

#include <cstdint>

#include "elem/bent/math/Color4f.h"

namespace bent {

// Red, green, blue, alpha as bytes.
struct Color4b {
    uint8_t r, g, b, a;

    // Alpha is 0 here, so a default colour is not equal to BLACK, whose alpha is 255.
    constexpr Color4b() : r(0), g(0), b(0), a(0) {}
    constexpr Color4b(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Channel * 255, clamped, truncated towards zero: 1.0 gives 255, 0.999 254.
    explicit Color4b(const Color4f& colour);

    // Byte * (1/255 as a float); 255 gives exactly 1.
    Color4f getColor4f() const;

    static const Color4b WHITE;
    static const Color4b BLACK;
    static const Color4b RED;
    static const Color4b GREEN;
    static const Color4b BLUE;
    static const Color4b CYAN;
    static const Color4b MAGENTA;
    static const Color4b YELLOW;
    static const Color4b ORANGE;
    static const Color4b DARKGREY;
    static const Color4b LIGHTGREY;
};

// Defined after the struct because a constexpr object needs its type to be complete.
inline constexpr Color4b Color4b::WHITE(255, 255, 255, 255);
inline constexpr Color4b Color4b::BLACK(0, 0, 0, 255);
inline constexpr Color4b Color4b::RED(255, 0, 0, 255);
inline constexpr Color4b Color4b::GREEN(0, 255, 0, 255);
inline constexpr Color4b Color4b::BLUE(0, 0, 255, 255);
inline constexpr Color4b Color4b::CYAN(0, 255, 255, 255);
inline constexpr Color4b Color4b::MAGENTA(255, 0, 255, 255);
inline constexpr Color4b Color4b::YELLOW(255, 255, 0, 255);
// 128 is rounded up: converting Color4f::ORANGE truncates 127.5 to 127, so the two differ. The
// greys differ likewise, 77 against 76 and 179 against 178.
inline constexpr Color4b Color4b::ORANGE(255, 128, 0, 255);
inline constexpr Color4b Color4b::DARKGREY(77, 77, 77, 255);
inline constexpr Color4b Color4b::LIGHTGREY(179, 179, 179, 255);

inline bool operator==(const Color4b& x, const Color4b& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color4b& x, const Color4b& y) { return !(x == y); }

}  // namespace bent
