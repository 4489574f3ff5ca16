#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reswrite/ResourceWriter.h"

// Surfaces ("surf"): pictures (PNG) turned into texels in the console's
// texture layouts, with box-filtered mip chains and palettes, behind the
// surface header the renderer reads.
namespace reswrite {

// A picture: width x height pixels, row-major, packed r | g << 8 | b << 16
// | a << 24 (the texture layer's packing).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;
};

// Reads a PNG (any colour type and depth) as 8-bit RGBA; false with the
// reason in error when it cannot.
bool decodePng(const void* data, size_t size, Picture* out, std::string* error);
bool readPng(const std::string& path, Picture* out, std::string* error);
// Writes a picture as an RGBA8 PNG.
std::vector<uint8_t> encodePng(const Picture& picture);

// The picture and its box-filtered mip levels (each half the size of the
// one before, at least 1), levels in all; 0 means down to 1x1.
std::vector<Picture> mipChain(const Picture& base, int levels);

// Texels of the levels in a texture format (any but the colour-indexed
// ones), one level after the other, each padded to whole tiles. CMPR
// blocks come from stb_dxt (blocks with transparent texels from the
// layer's own three-colour encoder).
std::vector<uint8_t> makeTexels(const std::vector<Picture>& levels, uint32_t format);

// Indices (C4 or C8) of the levels and their shared palette of 16 or 256
// entries in tlutFormat (big-endian): the exact colours when they fit,
// otherwise a median cut.
struct PalettedTexels {
    std::vector<uint8_t> texels;   // levels one after the other
    std::vector<uint8_t> palette;  // entries * 2 bytes
    int entries = 0;
};
PalettedTexels makePalettedTexels(const std::vector<std::vector<Picture>>& images, uint32_t format,
                                  uint32_t tlutFormat);

struct SurfaceDesc {
    // GX_TF_RGBA8, I4, I8, IA4, IA8, RGB565, CMPR, or C8 (paletted).
    uint32_t format = 0x6;
    uint32_t paletteFormat = 2;  // GXTlutFmt of a C8 surface (GX_TL_RGB5A3)
    int mipLevels = 1;           // 0: the full chain
    int imageMultiplier = 1;     // images per frame
};

// The surface encoding of a format (-1 for one a surface cannot hold).
int surfaceEncoding(uint32_t format);

// A 'surf' resource of the images: frames x imageMultiplier pictures of one
// size, frame by frame. The header, the image table (every level of every
// image), the palette record and entries, then the texels, each image
// 32-byte aligned. A paletted surface has encoding 3 and 256 entries.
// Sizes outside 1..1024, formats a surface cannot hold, or unequal
// pictures are fatal.
Blob makeSurface(const std::vector<Picture>& images, const SurfaceDesc& desc);

}  // namespace reswrite
