#pragma once

namespace bent {

// Red, green, blue, alpha; 0 to 1 displays, values outside stay until clamped.
struct Color4f {
    float r, g, b, a;

    constexpr Color4f() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color4f(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    void set(float r_, float g_, float b_, float a_) {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }

    // Each channel into [0, 1].
    void setClamped();

    static const Color4f WHITE;
    static const Color4f BLACK;
    static const Color4f RED;
    static const Color4f GREEN;
    static const Color4f BLUE;
    static const Color4f CYAN;
    static const Color4f MAGENTA;
    static const Color4f YELLOW;
    static const Color4f ORANGE;
    static const Color4f DARKGREY;
    static const Color4f LIGHTGREY;
};

// Compile-time constants, so they are ready before any static initialiser.
inline constexpr Color4f Color4f::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
inline constexpr Color4f Color4f::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Color4f Color4f::RED(1.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Color4f Color4f::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr Color4f Color4f::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
inline constexpr Color4f Color4f::CYAN(0.0f, 1.0f, 1.0f, 1.0f);
inline constexpr Color4f Color4f::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
inline constexpr Color4f Color4f::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
inline constexpr Color4f Color4f::ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
inline constexpr Color4f Color4f::DARKGREY(0.3f, 0.3f, 0.3f, 1.0f);
inline constexpr Color4f Color4f::LIGHTGREY(0.7f, 0.7f, 0.7f, 1.0f);

inline bool operator==(const Color4f& x, const Color4f& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color4f& x, const Color4f& y) { return !(x == y); }

// The four floats the renderer's light activation takes; the first three are
// red, green and blue.
struct Color4fa {
    float r, g, b, a;

    constexpr Color4fa() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color4fa(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

}  // namespace bent
