#pragma once

#include <cstdint>

// The external frame buffer holds 16-bit YUV 4:2:2 pixels: each pair of
// pixels is four bytes Y0 U Y1 V (studio range, BT.601), so a pixel reads
// as the big-endian u16 Y << 8 | chroma and black is 0x1080. The display
// copy writes it; the video interface reads it back to RGB for the window
// and the frame files.
namespace xfb {

inline uint8_t clampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

inline uint8_t lumaOf(int r, int g, int b) {
    return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
inline uint8_t blueDiffOf(int r, int g, int b) {
    return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
inline uint8_t redDiffOf(int r, int g, int b) {
    return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

// Two RGB pixels into one YUYV pair (chroma from their average).
inline void encodePair(const uint8_t* rgb0, const uint8_t* rgb1, uint8_t* out) {
    int r = (rgb0[0] + rgb1[0] + 1) >> 1, g = (rgb0[1] + rgb1[1] + 1) >> 1,
        b = (rgb0[2] + rgb1[2] + 1) >> 1;
    out[0] = lumaOf(rgb0[0], rgb0[1], rgb0[2]);
    out[1] = blueDiffOf(r, g, b);
    out[2] = lumaOf(rgb1[0], rgb1[1], rgb1[2]);
    out[3] = redDiffOf(r, g, b);
}

inline void decodePixel(uint8_t y, uint8_t u, uint8_t v, uint8_t* rgb) {
    int c = 298 * (y - 16), d = u - 128, e = v - 128;
    rgb[0] = clampByte((c + 409 * e + 128) >> 8);
    rgb[1] = clampByte((c - 100 * d - 208 * e + 128) >> 8);
    rgb[2] = clampByte((c + 516 * d + 128) >> 8);
}

// One YUYV pair back to two RGB pixels.
inline void decodePair(const uint8_t* in, uint8_t* rgb0, uint8_t* rgb1) {
    decodePixel(in[0], in[1], in[3], rgb0);
    decodePixel(in[2], in[1], in[3], rgb1);
}

}  // namespace xfb
