#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Color3f.h"

namespace twig {

class SurfaceResource;

// One texture slot of a material (120 bytes, in place, big-endian):
//   0x00 by name (0: the reference points at a surface header, else at a
//   NUL-terminated surface name), 0x04 self-relative reference (1 none),
//   0x08 frame rate (frames a second of the texture clock; 0 fixed),
//   0x0C fixed frame, 0x10 UV source (0..14), 0x14 stage options (plus
//   0x20000000: the texture has alpha), 0x18 scale, 0x1C rotation
//   (degrees), 0x20 and 0x24 offset U and V, 0x28 and 0x2C scroll rates
//   (a second; 0 uses the offset), 0x30 not read, 0x34 matrix mode (2: the
//   matrix at 0x38 is the texture matrix), 0x38 16 floats.
class GameShaderTexture {
public:
    static constexpr size_t kSize = 120;
    static constexpr uint32_t OPT_HAS_ALPHA = 0x20000000;
    static constexpr int kMatrixModeGiven = 2;
    static constexpr int kUVSourceCount = 15;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }

    bool isByName() const { return bent::loadBE32(bytes()) != 0; }
    const void* getReference() const { return bent::loadSelfRel(bytes() + 0x04); }
    float getFrameRate() const { return f(0x08); }
    float getFixedFrame() const { return f(0x0C); }
    int getUVSource() const { return bent::loadBES32(bytes() + 0x10); }
    uint32_t getOptions() const { return bent::loadBE32(bytes() + 0x14); }
    float getScale() const { return f(0x18); }
    float getRotation() const { return f(0x1C); }
    float getOffsetU() const { return f(0x20); }
    float getOffsetV() const { return f(0x24); }
    float getScrollRateU() const { return f(0x28); }
    float getScrollRateV() const { return f(0x2C); }
    int getMatrixMode() const { return bent::loadBES32(bytes() + 0x34); }
    float getMatrix(int i) const { return f(0x38 + 4 * i); }

    // Makes the slot name the surface directly (null: none); false, changing
    // nothing, when the surface lies beyond a 32-bit reference's reach.
    bool setSurface(const SurfaceResource* surface);

    // Copies every field, rebasing the reference so that it keeps pointing
    // at the same target (1 stays 1). Fatal when the target is out of the
    // copy's 32-bit reach.
    GameShaderTexture& operator=(const GameShaderTexture& other);

private:
    float f(size_t at) const { return bent::loadBEF32(bytes() + at); }
};

// A material ("gshd", 576 bytes), read in place over big-endian bytes:
//   0x00 animating (rebuilt each time it is bound; set at run time),
//   0x04 kind, 0x08 diffuse, 0x14 ambient, 0x20 secondary (the water
//   kind's reflection tint), 0x2C emissive colour (three floats each),
//   0x38 not read, 0x3C flags (0x10 lit, 0x20 double-sided, 0x100 separate
//   ambient), 0x40 opacity, 0x44 alpha function (index into the back end's
//   compare table; 500 = greater), 0x48 alpha reference, 0x4C depth-write
//   mode, 0x50 depth compare, 0x54 blend (or 500: follow the material's
//   alpha; the projector kind's projector blend), 0x58 glow intensity,
//   0x5C texture count (0 to 4), 0x60 four texture slots.
//
// Settled here: every field that drives a read is checked as the file
// loads (findFault); a material that loads is drawn without further checks.
class GameShaderResource {
public:
    static constexpr size_t kSize = 576;
    static constexpr size_t kSlotOffset = 0x60;
    static constexpr size_t kSlotSize = GameShaderTexture::kSize;
    static constexpr int kMaxTextures = 4;
    static constexpr int kFollowAlpha = 500;

    // The kinds: which stage set-up a game shader builds. Kinds 0, 1, 4,
    // 26, 27 and any other code build the single texture.
    enum Kind : int {
        KIND_SINGLE_TEXTURE = 0,
        KIND_DECAL = 3,
        KIND_MASK = 6,
        KIND_GLOSS_CUBIC = 8,
        KIND_GLOSS_MASK = 9,
        KIND_SHADOW = 10,
        KIND_TINTED_SHADOW = 11,
        KIND_SPLASH = 12,
        KIND_PEOPLE = 13,
        KIND_CUTOUT = 14,
        KIND_MULTILAYER = 15,
        KIND_VIDEO_SCREEN = 16,
        KIND_LIGHTMAP = 17,
        KIND_PROJECTOR = 18,
        KIND_WATER = 19,
        KIND_CUTOUT_FADING = 20,  // the cutout whose alpha also fades out
        KIND_TOON = 21,
        KIND_TOON_2 = 22,
        KIND_ADD_LIGHTMAP = 23,
        KIND_DECAL_NO_FADE = 24,
        KIND_ADD_LIGHTMAP_2 = 25,
    };

    static constexpr uint32_t FLAG_LIT = 0x10;
    static constexpr uint32_t FLAG_DOUBLE_SIDED = 0x20;
    static constexpr uint32_t FLAG_SEPARATE_AMBIENT = 0x100;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }

    bool isAnimating() const { return bent::loadBE32(bytes()) != 0; }
    // Writes the shared word (every user of the material sees it).
    void setAnimating(bool on) const;
    int getKind() const { return bent::loadBES32(bytes() + 0x04); }
    bent::Color3f getDiffuse() const { return color(0x08); }
    bent::Color3f getAmbient() const { return color(0x14); }
    bent::Color3f getSecondary() const { return color(0x20); }
    bent::Color3f getEmissive() const { return color(0x2C); }
    void setDiffuse(const bent::Color3f& c) const { setColor(0x08, c); }
    void setAmbient(const bent::Color3f& c) const { setColor(0x14, c); }
    void setEmissive(const bent::Color3f& c) const { setColor(0x2C, c); }
    uint32_t getFlags() const { return bent::loadBE32(bytes() + 0x3C); }
    void setFlags(uint32_t flags) const;
    float getOpacity() const { return bent::loadBEF32(bytes() + 0x40); }
    int getAlphaFunc() const { return bent::loadBES32(bytes() + 0x44); }
    float getAlphaRef() const { return bent::loadBEF32(bytes() + 0x48); }
    int getDepthWriteMode() const { return bent::loadBES32(bytes() + 0x4C); }
    int getDepthCompare() const { return bent::loadBES32(bytes() + 0x50); }
    int getBlend() const { return bent::loadBES32(bytes() + 0x54); }
    float getGlowIntensity() const { return bent::loadBEF32(bytes() + 0x58); }
    int getTextureCount() const { return bent::loadBES32(bytes() + 0x5C); }
    const GameShaderTexture& getTexture(int slot) const {
        return *reinterpret_cast<const GameShaderTexture*>(bytes() + kSlotOffset +
                                                           kSlotSize * slot);
    }
    GameShaderTexture& getTexture(int slot) {
        return *reinterpret_cast<GameShaderTexture*>(bytes() + kSlotOffset + kSlotSize * slot);
    }
    float getSlotScale(int slot) const { return getTexture(slot).getScale(); }

    // The first 96 + 120 x (texture count) bytes are equal (counts outside
    // 0..4 compare as 4).
    bool isEqual(const GameShaderResource& other) const;

    // Whether the back end draws this blend word (500 included).
    static bool isKnownBlend(int blend);
    // Refuses: a record shorter than 576 bytes; a negative kind; an alpha function other
    // than 0..8 or 500; an unknown blend (the projector kind: 0..3 or 10);
    // a texture count outside 0..4; a non-finite colour, opacity, alpha
    // reference, glow or float of a used slot (slot 0 always counts as used); a glow intensity that
    // is negative; a UV source outside 0..14 or a matrix that is not finite in a used slot; a
    // by-name slot whose name does not end in a NUL inside the resource; a water material whose
    // wavelength (slot 0's scale) is 0. A direct surface reference lies in another resource of the
    // file and is followed as the reader relocated it.
    static const char* findFault(const void* data, size_t size);
    static void validate(const void* data, size_t size);

private:
    bent::Color3f color(size_t at) const {
        return bent::Color3f(bent::loadBEF32(bytes() + at), bent::loadBEF32(bytes() + at + 4),
                             bent::loadBEF32(bytes() + at + 8));
    }
    void setColor(size_t at, const bent::Color3f& c) const;
};

}  // namespace twig
