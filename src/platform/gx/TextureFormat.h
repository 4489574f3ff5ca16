#pragma once

#include <cstdint>

// Tile geometry of the texture formats (the layout is described in
// TextureUnit.h).
namespace gx {

struct TexTile {
    int width, height;  // texels; 0 for a format this layer does not know
    int bytes;
};

TexTile texTile(uint32_t format);

// Bytes of one level, padded to whole tiles.
uint32_t texLevelBytes(int width, int height, uint32_t format);

// Levels of a full chain down to 1x1.
int texFullLevels(int width, int height);

// The format a texture of this format is sampled as (copy formats read as
// the texture format of their width; others are themselves).
uint32_t texSamplingFormat(uint32_t format);

bool texIsIndexed(uint32_t format);

}  // namespace gx
