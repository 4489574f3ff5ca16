#pragma once

#include <cstdint>
#include <vector>

#include "reswrite/ResourceWriter.h"
#include "reswrite/SurfaceWriter.h"

// Fonts ("font"): the header, the character ranges, their glyphs and the
// glyph texture, one resource that refers to its parts self-relatively, so
// it needs no fixing up and is usable wherever it lies.
namespace reswrite {

struct FontGlyph {
    float leftU = 0, bottomV = 0, rightU = 0, topV = 0;
    int xOffset = 0, yOffset = 0, width = 0, height = 0, advance = 0;
};

// Consecutive codes from first, one glyph each.
struct FontRange {
    uint32_t first = 0;
    std::vector<FontGlyph> glyphs;
};

struct FontDesc {
    int lineHeight = 0, ascent = 0, descent = 0, metric = 0, lineSpacing = 0;
    // Ascending, not overlapping.
    std::vector<FontRange> ranges;
    bool hasTexture = false;
    Picture texture;  // row 0 is the top of the texture (v = 0)
    SurfaceDesc surface;
};

// The resource bytes of a font; the surface follows the glyphs, 32-byte
// aligned. Ranges out of order or codes above 0xFFFF are fatal.
Blob makeFont(const FontDesc& desc);

}  // namespace reswrite
