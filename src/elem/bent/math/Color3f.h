#pragma once

namespace bent {

// Red, green, blue: the colour of lights and shader settings.
struct Color3f {
    float r, g, b;

    constexpr Color3f() : r(0.0f), g(0.0f), b(0.0f) {}
    constexpr Color3f(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

    void set(float r_, float g_, float b_) {
        r = r_;
        g = g_;
        b = b_;
    }
};

inline bool operator==(const Color3f& x, const Color3f& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b;
}
inline bool operator!=(const Color3f& x, const Color3f& y) { return !(x == y); }
inline Color3f operator-(const Color3f& c) { return Color3f(-c.r, -c.g, -c.b); }

}  // namespace bent
