#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// A material ("gshd", 576 bytes), read in place over big-endian bytes. The
// accessors here are the ones the back end checks at load; the game
// shaders read the rest.
//   0x04 kind, 0x3C flags, 0x40 opacity, 0x44 alpha function (index into
//   the back end's compare table, 500 = greater), 0x48 alpha reference,
//   0x54 blend mode (or 500: follow the material's alpha), 0x58 glow
//   intensity, 0x5C texture count (0 to 4), 0x60 four texture slots of 120
//   bytes (0x18 in a slot: its scale; the water kind's wavelength).
class GameShaderResource {
public:
    static constexpr size_t kSize = 576;
    static constexpr size_t kSlotOffset = 0x60;
    static constexpr size_t kSlotSize = 120;
    static constexpr int kMaxTextures = 4;
    static constexpr int kFollowAlpha = 500;
    static constexpr int kWaterKind = 19;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    int getKind() const { return bent::loadBES32(bytes() + 0x04); }
    int getAlphaFunc() const { return bent::loadBES32(bytes() + 0x44); }
    float getAlphaRef() const { return bent::loadBEF32(bytes() + 0x48); }
    int getBlend() const { return bent::loadBES32(bytes() + 0x54); }
    float getGlowIntensity() const { return bent::loadBEF32(bytes() + 0x58); }
    int getTextureCount() const { return bent::loadBES32(bytes() + 0x5C); }
    float getSlotScale(int slot) const {
        return bent::loadBEF32(bytes() + kSlotOffset + kSlotSize * slot + 0x18);
    }

    // Whether the back end draws this blend word (500 included).
    static bool isKnownBlend(int blend);
    // Refuses an alpha function other than 0..8 or 500, an unknown blend, a
    // glow intensity that is negative or not a number, a texture count
    // outside 0..4 and a water material whose wavelength (slot 0's scale)
    // is 0 or not finite.
    static const char* findFault(const void* data, size_t size);
    static void validate(const void* data, size_t size);
};

}  // namespace twig
