#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

class SurfaceResource;

// A bitmap font ("font"), read in place over big-endian bytes. References
// are self-relative, so a font is usable wherever it lies.
//   0x00 s32 glyph texture ("surf"; 1 = none), 0x04 line height, 0x08 ascent,
//   0x0C descent, 0x10 a further metric, 0x14 extra line spacing,
//   0x18 range count, 0x1C s32 first range.
// Range (12 bytes, ascending, not overlapping): u16 first code, u16 0,
//   s32 count, s32 first glyph (from that field).
// Glyph (32 bytes): f32 left u, bottom v, right u, top v; s16 x offset,
//   y offset, width, height, advance; 6 zero bytes.
class FontResource {
public:
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kRangeSize = 12;

    class Glyph {
    public:
        static constexpr size_t kSize = 32;
        const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
        float getLeftU() const { return bent::loadBEF32(bytes() + 0); }
        float getBottomV() const { return bent::loadBEF32(bytes() + 4); }
        float getRightU() const { return bent::loadBEF32(bytes() + 8); }
        float getTopV() const { return bent::loadBEF32(bytes() + 12); }
        int getXOffset() const { return bent::loadBES16(bytes() + 16); }
        int getYOffset() const { return bent::loadBES16(bytes() + 18); }
        int getWidth() const { return bent::loadBES16(bytes() + 20); }
        int getHeight() const { return bent::loadBES16(bytes() + 22); }
        int getAdvance() const { return bent::loadBES16(bytes() + 24); }
    };

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    // Null when the font has no texture.
    SurfaceResource* getTexture() const;
    int getLineHeight() const { return bent::loadBES32(bytes() + 0x04); }
    int getAscent() const { return bent::loadBES32(bytes() + 0x08); }
    int getDescent() const { return bent::loadBES32(bytes() + 0x0C); }
    int getMetric() const { return bent::loadBES32(bytes() + 0x10); }
    int getLineSpacing() const { return bent::loadBES32(bytes() + 0x14); }
    int getRangeCount() const { return bent::loadBES32(bytes() + 0x18); }
    const uint8_t* getRange(int i) const;
    static unsigned getRangeFirst(const uint8_t* range) { return bent::loadBE16(range); }
    static int getRangeCount(const uint8_t* range) { return bent::loadBES32(range + 4); }
    static const Glyph* getRangeGlyphs(const uint8_t* range);
    // Glyph i of a range. Glyph is a view of 32 file bytes, so never index
    // a Glyph pointer.
    static const Glyph& getRangeGlyph(const uint8_t* range, int i) {
        return *reinterpret_cast<const Glyph*>(
            reinterpret_cast<const uint8_t*>(getRangeGlyphs(range)) +
            Glyph::kSize * static_cast<size_t>(i));
    }

    // Checks every range and glyph lies inside the size bytes at this
    // resource (ranges ascending and disjoint, counts >= 0, glyphs of finite
    // coordinates and no negative size) and that the glyph texture, when
    // there is one, is a sound surface inside those bytes; false on a bad
    // font, with the reason in *why. Lookups then trust the font.
    bool validate(size_t size, const char** why) const;
    // The same over raw bytes: what is wrong, or null.
    static const char* findFault(const void* data, size_t size);

    // All zero: every code no range holds.
    static const Glyph& emptyGlyph();
};

}  // namespace twig
