#pragma once

#include <cstdint>

// The embedded frame buffer: colour and 24-bit depth for every pixel, y down.
// Colour is packed r | g << 8 | b << 16 | a << 24 with the precision of the
// pixel format: RGB8_Z24 keeps 8 bits of red, green and blue and reads alpha
// as 255; RGBA6_Z24 keeps 6 bits of each channel, widened to 8 bits as
// (v << 2) | (v >> 4). Reads and pokes wait for the triangles in flight.
// Every write stores its colour quantised (and a change of format quantises
// the whole buffer again), so the buffer always holds colours of its format
// and a draw that writes no colour need not touch it.
namespace gx {

constexpr int kEfbWidth = 640;
constexpr int kEfbHeight = 528;

inline int efbWidth() { return kEfbWidth; }
inline int efbHeight() { return kEfbHeight; }

inline uint32_t packColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

uint32_t efbColor(int x, int y);
uint32_t efbDepth(int x, int y);
// Writes a pixel as the pixel format stores it (tests).
void efbPokeColor(int x, int y, uint32_t rgba);
void efbPokeDepth(int x, int y, uint32_t z24);

// The storage, row-major with kEfbWidth pixels a row (rasteriser and copies).
uint32_t* efbColorBuffer();
uint32_t* efbDepthBuffer();

// A colour as the pixel format stores it.
inline uint32_t efbQuantize(uint32_t rgba, bool rgba6) {
    if (!rgba6) return rgba | 0xFF000000u;
    uint32_t q = rgba & 0xFCFCFCFCu;
    return q | ((q >> 6) & 0x03030303u);
}

}  // namespace gx
