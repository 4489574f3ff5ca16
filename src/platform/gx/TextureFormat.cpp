/*
 * Converts between packed RGBA8 pixels and the tiled big-endian texture layouts, in both
 * directions. decodeTexels and encodeTexels pick a bit width and a per-texel conversion for the
 * format, then hand both to decodeTiled or encodeTiled, which share the walk in forTiles. CMPR
 * goes through its own pair of functions, because it stores 4x4 blocks with endpoints instead of
 * single texels. Tile geometry comes from texTile, which also gives texLevelBytes its sizes, so
 * the amount written and the amount reported agree. Nothing is kept between calls; the caller
 * supplies the buffers, an unpadded width * height array on the pixel side and texLevelBytes bytes
 * on the texture side.
 */
#include "platform/gx/TextureFormat.h"

#include <cstring>
#include <vector>

#include "platform/gx/GXTexture.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/BigEndian.h"

namespace gx {

// An unknown format gives a zero width, and that is the value to test before dividing by the
// geometry. A format added to the decoder or encoder needs its case here too, since the tile walk
// divides by these numbers.
TexTile texTile(uint32_t format) {
    switch (format) {
        case GX_TF_I4:
        case GX_TF_C4:
        case GX_CTF_R4:
        case GX_TF_CMPR:
            return {8, 8, 32};
        case GX_TF_I8:
        case GX_TF_IA4:
        case GX_TF_C8:
        case GX_CTF_A8:
        case GX_CTF_R8:
        case GX_CTF_G8:
        case GX_CTF_B8:
        case GX_CTF_RA4:
        case GX_TF_Z8:
            return {8, 4, 32};
        case GX_TF_IA8:
        case GX_TF_RGB565:
        case GX_TF_RGB5A3:
        case GX_TF_C14X2:
        case GX_CTF_RA8:
        case GX_CTF_RG8:
        case GX_CTF_GB8:
        case GX_TF_Z16:
            return {4, 4, 32};
        case GX_TF_RGBA8:
        case GX_TF_Z24X8:
            return {4, 4, 64};
        default:
            return {0, 0, 0};
    }
}

// Rounds each side up to whole tiles. A 10x5 I8 level has 8x4 tiles, so it takes (10 + 7) / 8 = 2
// by (5 + 3) / 4 = 2 tiles, 4 * 32 = 128 bytes. Unknown formats and empty sizes return 0 before
// the division.
uint32_t texLevelBytes(int width, int height, uint32_t format) {
    TexTile t = texTile(format);
    if (t.width == 0 || width <= 0 || height <= 0) return 0;
    uint32_t tx = static_cast<uint32_t>((width + t.width - 1) / t.width);
    uint32_t ty = static_cast<uint32_t>((height + t.height - 1) / t.height);
    return tx * ty * static_cast<uint32_t>(t.bytes);
}

// The longer side decides the count, while the shorter one waits at 1: 64x16 gives 7 levels (64,
// 32, 16, 8, 4, 2, 1). Halving rounds down, so 5 goes 5, 2, 1. A size of zero or less counts as
// one level.
int texFullLevels(int width, int height) {
    int n = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width >> 1 : 1;
        height = height > 1 ? height >> 1 : 1;
        ++n;
    }
    return n;
}

// Each mapping keeps tile size and bits per texel, so the same bytes can be decoded under the
// returned format without moving anything; only the meaning of the bits changes.
uint32_t texSamplingFormat(uint32_t format) {
    switch (format) {
        case GX_CTF_R4:
            return GX_TF_I4;
        case GX_CTF_RA4:
            return GX_TF_IA4;
        case GX_CTF_A8:
        case GX_CTF_R8:
        case GX_CTF_G8:
        case GX_CTF_B8:
        case GX_TF_Z8:
            return GX_TF_I8;
        case GX_CTF_RA8:
        case GX_CTF_RG8:
        case GX_CTF_GB8:
        case GX_TF_Z16:
            return GX_TF_IA8;
        case GX_TF_Z24X8:
            return GX_TF_RGBA8;
        default:
            return format;
    }
}

bool texIsIndexed(uint32_t format) {
    return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
}

namespace {

// The channels are not masked, so each must be 0..255; a larger value would spill into the channel
// above it.
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
inline uint32_t chR(uint32_t c) { return c & 0xFF; }
inline uint32_t chG(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t chB(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t chA(uint32_t c) { return c >> 24; }
// The weights add up to 256, so a grey pixel of value v gives (256 v + 128) >> 8 = v, and the
// result stays within 255.
inline uint32_t luma(uint32_t c) { return (77 * chR(c) + 150 * chG(c) + 29 * chB(c) + 128) >> 8; }

// The expanders do not mask their input, so it must already fit its bit width. Repeating the top
// bits makes full scale reach 255: 7 gives 224 | 28 | 3 = 255, and 5 gives 160 | 20 | 2 = 182.
inline uint32_t x3(uint32_t v) { return (v << 5) | (v << 2) | (v >> 1); }
inline uint32_t x4(uint32_t v) { return v * 17; }
inline uint32_t x5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t x6(uint32_t v) { return (v << 2) | (v >> 4); }

inline uint32_t grey(uint32_t i, uint32_t a) { return pack(i, i, i, a); }

// Red is taken without a mask, so v must not exceed 16 bits.
uint32_t fromRGB565(uint32_t v) { return pack(x5(v >> 11), x6((v >> 5) & 63), x5(v & 31), 255); }
// The top bit chooses the layout per texel. 0x3F00 has it clear: alpha 3 expands to 109, red 15 to
// 255, green and blue are 0.
uint32_t fromRGB5A3(uint32_t v) {
    if (v & 0x8000) return pack(x5((v >> 10) & 31), x5((v >> 5) & 31), x5(v & 31), 255);
    return pack(x4((v >> 8) & 15), x4((v >> 4) & 15), x4(v & 15), x3((v >> 12) & 7));
}
uint32_t fromIA8(uint32_t v) { return grey(v & 0xFF, v >> 8); }

uint32_t toRGB565(uint32_t c) {
    return ((chR(c) >> 3) << 11) | ((chG(c) >> 2) << 5) | (chB(c) >> 3);
}
// Alpha of 224 or more has all three top bits set and is stored as opaque, which buys a fifth bit
// per colour channel; it reads back as 255. Below that the 3-bit alpha is at most 6, so bit 15
// stays clear and marks the other layout. Alpha 200 is stored as 6 and reads back as 219.
uint32_t toRGB5A3(uint32_t c) {
    if ((chA(c) >> 5) == 7) {
        return 0x8000 | ((chR(c) >> 3) << 10) | ((chG(c) >> 3) << 5) | (chB(c) >> 3);
    }
    return ((chA(c) >> 5) << 12) | ((chR(c) >> 4) << 8) | ((chG(c) >> 4) << 4) | (chB(c) >> 4);
}

using host::loadBE16;

// Calls texel(x, y, tile, i) for every texel of every tile (padding too).
template <class F>
void forTiles(int width, int height, const TexTile& t, F&& texel) {
    // tile counts tiles in storage order and i counts texels within one, so a callback can find
    // its bytes without knowing the grid. In a 10x5 image with 8x4 tiles, texel (9, 4) arrives as
    // tile 3, i = 1. Coordinates may pass the image edge, and each callback has to deal with that
    // itself.
    int tilesX = (width + t.width - 1) / t.width;
    int tilesY = (height + t.height - 1) / t.height;
    int tile = 0;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx, ++tile) {
            for (int y = 0; y < t.height; ++y) {
                for (int x = 0; x < t.width; ++x) {
                    texel(tx * t.width + x, ty * t.height + y, tile, y * t.width + x);
                }
            }
        }
    }
}

// raw(bitsPerTexel) value -> rgba
template <class Conv>
void decodeTiled(const uint8_t* src, int width, int height, const TexTile& t, int bits,
                 uint32_t* out, Conv conv) {
    forTiles(width, height, t, [&](int x, int y, int tile, int i) {
        // Padding texels have no place in out: x past the width would land in the next row, and y
        // past the height beyond the end of the array.
        if (x >= width || y >= height) return;
        const uint8_t* p = src + tile * t.bytes;
        uint32_t v;
        if (bits == 4) {
            uint8_t b = p[i >> 1];
            v = (i & 1) ? (b & 15u) : (b >> 4);
        } else if (bits == 8) {
            v = p[i];
        } else if (bits == 16) {
            v = loadBE16(p + 2 * i);
        } else {
            // AR half, then GB half; v = ARGB
            v = (static_cast<uint32_t>(p[2 * i]) << 24) |
                (static_cast<uint32_t>(p[2 * i + 1]) << 16) |
                (static_cast<uint32_t>(p[32 + 2 * i]) << 8) | p[32 + 2 * i + 1];
        }
        // conv gets the raw value right-aligned in its bit width, already converted from
        // big-endian order, so the conversions need no knowledge of tiles or bytes.
        out[y * width + x] = conv(v);
    });
}

template <class Conv>
void encodeTiled(const uint32_t* rgba, int width, int height, const TexTile& t, int bits,
                 uint8_t* dst, Conv conv) {
    forTiles(width, height, t, [&](int x, int y, int tile, int i) {
        // Clamping to the edge gives padding texels a real source pixel, so whole tiles are
        // written without reading outside rgba.
        int cx = x < width ? x : width - 1;
        int cy = y < height ? y : height - 1;
        uint32_t v = conv(rgba[cy * width + cx]);
        uint8_t* p = dst + tile * t.bytes;
        if (bits == 4) {
            // Two texels share the byte, so each write must keep the other's nibble. The cast
            // drops what v << 4 pushes above bit 7, and the odd case masks v itself.
            uint8_t& b = p[i >> 1];
            b = (i & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 15))
                        : static_cast<uint8_t>((b & 15) | (v << 4));
        } else if (bits == 8) {
            p[i] = static_cast<uint8_t>(v);
        } else if (bits == 16) {
            p[2 * i] = static_cast<uint8_t>(v >> 8);
            p[2 * i + 1] = static_cast<uint8_t>(v);
        } else {
            // A texel's four bytes are split between the two 32-byte halves of the tile: texel 5
            // goes to bytes 10 and 11 (A, R) and 42 and 43 (G, B). This mirrors the read in
            // decodeTiled.
            p[2 * i] = static_cast<uint8_t>(v >> 24);
            p[2 * i + 1] = static_cast<uint8_t>(v >> 16);
            p[32 + 2 * i] = static_cast<uint8_t>(v >> 8);
            p[32 + 2 * i + 1] = static_cast<uint8_t>(v);
        }
    });
}

// Builds the four colours a block's indices select; the decoder and the encoder share it, so the
// encoder measures against exactly what will be decoded. The mode depends on the raw 565 words,
// not the expanded colours, and equal words fall into the three-colour mode. White then black
// gives greys 170 and 85; black then white gives grey 127 and transparent black.
void cmprColours(uint32_t c0, uint32_t c1, uint32_t pal[4]) {
    pal[0] = fromRGB565(c0);
    pal[1] = fromRGB565(c1);
    uint32_t r0 = chR(pal[0]), g0 = chG(pal[0]), b0 = chB(pal[0]);
    uint32_t r1 = chR(pal[1]), g1 = chG(pal[1]), b1 = chB(pal[1]);
    if (c0 > c1) {
        pal[2] = pack((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3, 255);
        pal[3] = pack((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3, 255);
    } else {
        pal[2] = pack((r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2, 255);
        pal[3] = 0;
    }
}

void decodeCmpr(const uint8_t* src, int width, int height, uint32_t* out) {
    int tilesX = (width + 7) / 8, tilesY = (height + 7) / 8;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const uint8_t* tile = src + (ty * tilesX + tx) * 32;
            for (int b = 0; b < 4; ++b) {
                const uint8_t* blk = tile + b * 8;
                uint32_t pal[4];
                cmprColours(loadBE16(blk), loadBE16(blk + 2), pal);
                // Bit 0 of b picks the column and bit 1 the row of the block within its tile, so b
                // = 2 is the bottom-left block, 4 texels down.
                int bx = tx * 8 + (b & 1) * 4, by = ty * 8 + (b >> 1) * 4;
                for (int y = 0; y < 4; ++y) {
                    uint8_t row = blk[4 + y];
                    for (int x = 0; x < 4; ++x) {
                        int px = bx + x, py = by + y;
                        // Blocks are walked whole, so texels beyond the image edge have to be
                        // skipped here.
                        if (px < width && py < height) {
                            // The leftmost texel sits in the top two bits: a row byte of 0x1B
                            // selects colours 0, 1, 2, 3 from left to right.
                            out[py * width + px] = pal[(row >> (6 - 2 * x)) & 3];
                        }
                    }
                }
            }
        }
    }
}

// Squared RGB distance, ignoring alpha. The differences are taken as signed ints because they can
// be negative; the largest sum, 3 * 255 * 255, fits easily.
uint32_t dist2(uint32_t a, uint32_t b) {
    int dr = static_cast<int>(chR(a)) - static_cast<int>(chR(b));
    int dg = static_cast<int>(chG(a)) - static_cast<int>(chG(b));
    int db = static_cast<int>(chB(a)) - static_cast<int>(chB(b));
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// A plain range fit: the block's colour bounds as endpoints, each texel
// taking the nearest colour (the resource writer has a better encoder).
void encodeCmprBlock(const uint32_t px[16], uint8_t* blk) {
    // The bounds start inverted, so the first opaque texel sets both ends. If lo still exceeds hi
    // after the loop, no opaque texel was found.
    uint32_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool transparent = false;
    for (int i = 0; i < 16; ++i) {
        // Texels with alpha below 128 will use the transparent index, so their colour is kept out
        // of the bounds and cannot stretch the endpoints.
        if (chA(px[i]) < 128) {
            transparent = true;
            continue;
        }
        uint32_t ch[3] = {chR(px[i]), chG(px[i]), chB(px[i])};
        for (int k = 0; k < 3; ++k) {
            if (ch[k] < lo[k]) lo[k] = ch[k];
            if (ch[k] > hi[k]) hi[k] = ch[k];
        }
    }
    // Resetting also keeps hi - lo below from wrapping, as both are unsigned. Such a block ends
    // with both endpoints 0 and each index 3.
    if (lo[0] > hi[0]) lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;  // all transparent
    // Follow the block's diagonal: a channel falling while the widest one
    // rises takes its ends the other way round.
    int ref = 0;
    // ref becomes the channel with the widest range, the earlier one on a tie. The others are
    // oriented against it, so it is not swapped itself.
    for (int k = 1; k < 3; ++k) {
        if (hi[k] - lo[k] > hi[ref] - lo[ref]) ref = k;
    }
    int mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = static_cast<int>(lo[k] + hi[k]) / 2;
    for (int k = 0; k < 3; ++k) {
        if (k == ref) continue;
        // The sign of this sum tells whether channel k rises or falls with ref. With texels (248,
        // 0, 0) and (0, 0, 248), red is ref and blue sums to a negative value. Swapping blue's
        // ends gives endpoints red and blue; without that they would be magenta and black, and
        // neither texel would have a close match.
        int cov = 0;
        for (int i = 0; i < 16; ++i) {
            if (chA(px[i]) < 128) continue;
            int d[3] = {static_cast<int>(chR(px[i])), static_cast<int>(chG(px[i])),
                        static_cast<int>(chB(px[i]))};
            cov += (d[ref] - mid[ref]) * (d[k] - mid[k]);
        }
        if (cov < 0) {
            uint32_t t = lo[k];
            lo[k] = hi[k];
            hi[k] = t;
        }
    }
    uint32_t c0 = toRGB565(pack(hi[0], hi[1], hi[2], 255));
    uint32_t c1 = toRGB565(pack(lo[0], lo[1], lo[2], 255));
    // The order of the endpoints is what selects the mode in memory, so they are swapped to suit
    // the block: c0 <= c1 when index 3 must mean transparent, c0 > c1 when four colours are
    // wanted. This has to come before the palette is built, as the indices refer to the final
    // order.
    if (transparent ? c0 > c1 : c0 < c1) {
        uint32_t s = c0;
        c0 = c1;
        c1 = s;
    }
    uint32_t pal[4];
    cmprColours(c0, c1, pal);
    // Taken from the endpoints rather than from transparent, because an opaque block may have both
    // endpoints equal after reduction to 565. That is three-colour mode, where index 3 would punch
    // a transparent hole, so the search must stop at index 2.
    int colours = c0 > c1 ? 4 : 3;
    blk[0] = static_cast<uint8_t>(c0 >> 8);
    blk[1] = static_cast<uint8_t>(c0);
    blk[2] = static_cast<uint8_t>(c1 >> 8);
    blk[3] = static_cast<uint8_t>(c1);
    for (int y = 0; y < 4; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < 4; ++x) {
            uint32_t c = px[y * 4 + x];
            uint32_t best = 0;
            if (transparent && chA(c) < 128) {
                best = 3;
            } else {
                uint32_t bestD = dist2(c, pal[0]);
                for (int k = 1; k < colours; ++k) {
                    uint32_t d = dist2(c, pal[k]);
                    // The strict comparison keeps the lowest index on a tie, so a block of one
                    // flat colour uses index 0 throughout.
                    if (d < bestD) bestD = d, best = static_cast<uint32_t>(k);
                }
            }
            row = static_cast<uint8_t>(row | (best << (6 - 2 * x)));
        }
        blk[4 + y] = row;
    }
}

// Collects each 4x4 block into px before encoding it, visiting tiles and blocks in the order
// decodeCmpr reads them. Coordinates past the edge are clamped: in an image 5 texels wide, the
// block starting at column 4 holds column 4 four times over.
void encodeCmpr(const uint32_t* rgba, int width, int height, uint8_t* dst) {
    int tilesX = (width + 7) / 8, tilesY = (height + 7) / 8;
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            uint8_t* tile = dst + (ty * tilesX + tx) * 32;
            for (int b = 0; b < 4; ++b) {
                uint32_t px[16];
                int bx = tx * 8 + (b & 1) * 4, by = ty * 8 + (b >> 1) * 4;
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 4; ++x) {
                        int cx = bx + x < width ? bx + x : width - 1;
                        int cy = by + y < height ? by + y : height - 1;
                        px[y * 4 + x] = rgba[cy * width + cx];
                    }
                }
                encodeCmprBlock(px, tile + b * 8);
            }
        }
    }
}

// Any palette format other than IA8 and RGB565 is read as RGB5A3.
uint32_t fromTlut(uint32_t v, uint32_t tlutFormat) {
    switch (tlutFormat) {
        case GX_TL_IA8:
            return fromIA8(v);
        case GX_TL_RGB565:
            return fromRGB565(v);
        default:
            return fromRGB5A3(v);
    }
}

}  // namespace

// Decodes one level into width * height words at out. src must hold the level padded to whole
// tiles; tlut and tlutFormat matter only for the indexed formats.
void decodeTexels(const void* srcv, int width, int height, uint32_t format, const void* tlut,
                  uint32_t tlutFormat, uint32_t* out) {
    if (width <= 0 || height <= 0) return;
    const uint8_t* src = static_cast<const uint8_t*>(srcv);
    TexTile t = texTile(format);
    switch (format) {
        case GX_TF_I4:
            return decodeTiled(src, width, height, t, 4, out,
                               [](uint32_t v) { return grey(x4(v), x4(v)); });
        case GX_TF_I8:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return grey(v, v); });
        case GX_TF_IA4:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return grey(x4(v & 15), x4(v >> 4)); });
        case GX_TF_IA8:
            return decodeTiled(src, width, height, t, 16, out, fromIA8);
        case GX_TF_RGB565:
            return decodeTiled(src, width, height, t, 16, out, fromRGB565);
        case GX_TF_RGB5A3:
            return decodeTiled(src, width, height, t, 16, out, fromRGB5A3);
        case GX_TF_RGBA8:
            return decodeTiled(src, width, height, t, 32, out, [](uint32_t v) {
                // The raw value is ARGB from the top byte down, so the channels are reordered into
                // the packed layout with red lowest.
                return pack((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
            });
        case GX_TF_CMPR:
            return decodeCmpr(src, width, height, out);
        case GX_TF_C4:
        case GX_TF_C8:
        case GX_TF_C14X2: {
            const uint8_t* pal = static_cast<const uint8_t*>(tlut);
            auto entry = [&](uint32_t i) {
                // Without a palette, texels of an indexed format come out as 0, transparent black.
                // With one, the index is not checked against its length, so the palette must cover
                // the indices the texels use.
                return pal ? fromTlut(loadBE16(pal + 2 * i), tlutFormat) : 0u;
            };
            if (format == GX_TF_C4) return decodeTiled(src, width, height, t, 4, out, entry);
            if (format == GX_TF_C8) return decodeTiled(src, width, height, t, 8, out, entry);
            // The top two bits of the word are not part of the index; masking them off limits the
            // lookup to 16384 entries.
            return decodeTiled(src, width, height, t, 16, out,
                               [&](uint32_t v) { return entry(v & 0x3FFF); });
        }
        case GX_CTF_R4:
            return decodeTiled(src, width, height, t, 4, out,
                               [](uint32_t v) { return pack(x4(v), 0, 0, 255); });
        case GX_CTF_RA4:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return pack(x4(v & 15), 0, 0, x4(v >> 4)); });
        case GX_CTF_RA8:
            return decodeTiled(src, width, height, t, 16, out,
                               [](uint32_t v) { return pack(v & 0xFF, 0, 0, v >> 8); });
        case GX_CTF_A8:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return pack(0, 0, 0, v); });
        case GX_CTF_R8:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return pack(v, 0, 0, 255); });
        case GX_CTF_G8:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return pack(0, v, 0, 255); });
        case GX_CTF_B8:
            return decodeTiled(src, width, height, t, 8, out,
                               [](uint32_t v) { return pack(0, 0, v, 255); });
        case GX_CTF_RG8:
            return decodeTiled(src, width, height, t, 16, out,
                               [](uint32_t v) { return pack(v >> 8, v & 0xFF, 0, 255); });
        case GX_CTF_GB8:
            return decodeTiled(src, width, height, t, 16, out,
                               [](uint32_t v) { return pack(0, v >> 8, v & 0xFF, 255); });
        case GX_TF_Z8:
            // Depth formats return a plain 24-bit number rather than a colour. Z8 holds only the
            // top byte, so depth 0xABCDEF written and read back becomes 0xAB0000; Z16 would give
            // 0xABCD00.
            return decodeTiled(src, width, height, t, 8, out, [](uint32_t v) { return v << 16; });
        case GX_TF_Z16:
            return decodeTiled(src, width, height, t, 16, out, [](uint32_t v) { return v << 8; });
        case GX_TF_Z24X8:
            // The fourth stored byte carries no depth and is dropped.
            return decodeTiled(src, width, height, t, 32, out,
                               [](uint32_t v) { return v & 0xFFFFFF; });
        default:
            // An unknown format still fills out, with zeros, so the caller does not go on with
            // uninitialised texels.
            std::memset(
                out, 0,
                sizeof(uint32_t) * static_cast<size_t>(width) * static_cast<size_t>(height));
            return;
    }
}

// The inverse of decodeTexels. It writes whole tiles, so dst needs texLevelBytes bytes, which can
// be more than the visible texels take.
void encodeTexels(const uint32_t* rgba, int width, int height, uint32_t format, void* dstv) {
    if (width <= 0 || height <= 0) return;
    uint8_t* dst = static_cast<uint8_t*>(dstv);
    TexTile t = texTile(format);
    // Unlike the decoder, which clears its output, this leaves dst untouched for an unknown
    // format.
    if (t.width == 0) return;
    // 4-bit tiles are written a nibble at a time.
    if (t.width == 8 && t.height == 8) std::memset(dst, 0, texLevelBytes(width, height, format));
    switch (format) {
        case GX_TF_I4:
            return encodeTiled(rgba, width, height, t, 4, dst,
                               [](uint32_t c) { return luma(c) >> 4; });
        case GX_TF_I8:
            return encodeTiled(rgba, width, height, t, 8, dst, luma);
        case GX_TF_IA4:
            // Alpha is shifted down and up again to clear its low nibble, which then holds the
            // intensity.
            return encodeTiled(rgba, width, height, t, 8, dst,
                               [](uint32_t c) { return ((chA(c) >> 4) << 4) | (luma(c) >> 4); });
        case GX_TF_IA8:
            return encodeTiled(rgba, width, height, t, 16, dst,
                               [](uint32_t c) { return (chA(c) << 8) | luma(c); });
        case GX_TF_RGB565:
            return encodeTiled(rgba, width, height, t, 16, dst, toRGB565);
        case GX_TF_RGB5A3:
            return encodeTiled(rgba, width, height, t, 16, dst, toRGB5A3);
        case GX_TF_RGBA8:
            return encodeTiled(rgba, width, height, t, 32, dst, [](uint32_t c) {
                // Builds the ARGB word whose bytes the 32-bit branch of encodeTiled deals out to
                // the two tile halves.
                return (chA(c) << 24) | (chR(c) << 16) | (chG(c) << 8) | chB(c);
            });
        case GX_TF_CMPR:
            return encodeCmpr(rgba, width, height, dst);
        case GX_TF_C4:
            // For indexed formats the input words are the indices themselves. Those too large for
            // the format lose their high bits: 17 is stored in C4 as 1.
            return encodeTiled(rgba, width, height, t, 4, dst, [](uint32_t v) { return v & 15; });
        case GX_TF_C8:
            return encodeTiled(rgba, width, height, t, 8, dst, [](uint32_t v) { return v & 0xFF; });
        case GX_TF_C14X2:
            return encodeTiled(rgba, width, height, t, 16, dst,
                               [](uint32_t v) { return v & 0x3FFF; });
        case GX_CTF_R4:
            return encodeTiled(rgba, width, height, t, 4, dst,
                               [](uint32_t c) { return chR(c) >> 4; });
        case GX_CTF_RA4:
            return encodeTiled(rgba, width, height, t, 8, dst,
                               [](uint32_t c) { return ((chA(c) >> 4) << 4) | (chR(c) >> 4); });
        case GX_CTF_RA8:
            return encodeTiled(rgba, width, height, t, 16, dst,
                               [](uint32_t c) { return (chA(c) << 8) | chR(c); });
        case GX_CTF_A8:
            return encodeTiled(rgba, width, height, t, 8, dst, chA);
        case GX_CTF_R8:
            return encodeTiled(rgba, width, height, t, 8, dst, chR);
        case GX_CTF_G8:
            return encodeTiled(rgba, width, height, t, 8, dst, chG);
        case GX_CTF_B8:
            return encodeTiled(rgba, width, height, t, 8, dst, chB);
        case GX_CTF_RG8:
            return encodeTiled(rgba, width, height, t, 16, dst,
                               [](uint32_t c) { return (chR(c) << 8) | chG(c); });
        case GX_CTF_GB8:
            return encodeTiled(rgba, width, height, t, 16, dst,
                               [](uint32_t c) { return (chG(c) << 8) | chB(c); });
        case GX_TF_Z8:
            // Keeps the most significant bits of the 24-bit depth, matching the shifts in
            // decodeTexels.
            return encodeTiled(rgba, width, height, t, 8, dst,
                               [](uint32_t d) { return (d >> 16) & 0xFF; });
        case GX_TF_Z16:
            return encodeTiled(rgba, width, height, t, 16, dst,
                               [](uint32_t d) { return (d >> 8) & 0xFFFF; });
        case GX_TF_Z24X8:
            // The byte above the depth is set to 0xFF, whatever the input word held there. It
            // lands where RGBA8 keeps alpha, so the texture is opaque when sampled as that format.
            return encodeTiled(rgba, width, height, t, 32, dst,
                               [](uint32_t d) { return 0xFF000000u | (d & 0xFFFFFF); });
        default:
            return;
    }
}

}  // namespace gx
