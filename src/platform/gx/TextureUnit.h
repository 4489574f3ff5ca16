#pragma once

#include <cstdint>

// What the rasteriser and the copies need of texture memory. Decoded
// texels are packed r | g << 8 | b << 16 | a << 24.
namespace gx {

struct TexLevel {
    const uint32_t* texels;  // width * height decoded texels, row-major
    int width, height;
};

// The texture loaded in one map, decoded on first use after GXLoadTexObj
// and cached by address until GXInvalidateTexAll.
struct TexUnit {
    bool valid;
    int numLevels;
    TexLevel levels[11];
    uint32_t wrapS, wrapT;          // GXTexWrapMode
    uint32_t minFilter, magFilter;  // GXTexFilter
    float minLod, maxLod, lodBias;
};

const TexUnit& texUnit(int map);

// One filtered sample at texture coordinates (s, t) (1.0 = the texture's
// width/height) and level of detail lod (log2 of texels per pixel).
uint32_t sampleTexture(const TexUnit& unit, float s, float t, float lod);

// Writes width x height pixels (packed as above) into texture memory at dst
// in the format's layout; copies to texture and the resource writer use it.
void encodeTexels(const uint32_t* rgba, int width, int height, uint32_t format, void* dst);

// Decodes one level of a texture in memory (tlut: palette entries for the
// colour-indexed formats, tlutFormat their GXTlutFmt).
void decodeTexels(const void* src, int width, int height, uint32_t format, const void* tlut,
                  uint32_t tlutFormat, uint32_t* rgba);

}  // namespace gx
