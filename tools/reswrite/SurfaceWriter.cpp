/*
 * Builds surface resources from pictures and converts pictures to and from PNG. makeSurface checks
 * its pictures, derives their smaller levels with mipChain, turns them into texels with makeTexels
 * or, for C8, makePalettedTexels, and lays out header, offset table, palette and texels in one
 * blob. A Picture holds one 32-bit value per pixel, red in the low byte and alpha in the high one,
 * and the PNG code and the encoders share that order. Bad surface input ends in bent::die, while
 * the PNG readers return false with a message.
 */
#include "reswrite/SurfaceWriter.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "elem/bent/core/Die.h"
#include "platform/gx/GXTexture.h"
#include "platform/gx/TextureFormat.h"
#include "platform/gx/TextureUnit.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace reswrite {

namespace {

// Channel 0 is red and 3 is alpha: chan(0x80402010, 3) gives 0x80.
uint32_t chan(uint32_t c, int k) { return (c >> (8 * k)) & 0xFF; }

struct SpngDeleter {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using SpngCtx = std::unique_ptr<spng_ctx, SpngDeleter>;

// CMPR from stb_dxt: its DXT1 blocks hold little-endian endpoints and
// indices with the leftmost texel in the low bits; the console's are
// big-endian with the leftmost texel in the high bits.
void stbCmprBlock(const uint32_t px[16], uint8_t* out) {
    uint8_t src[64], dxt[8];
    for (int i = 0; i < 16; ++i) {
        for (int k = 0; k < 4; ++k) src[4 * i + k] = static_cast<uint8_t>(chan(px[i], k));
    }
    stb_compress_dxt_block(dxt, src, 0, STB_DXT_HIGHQUAL);
    // The bytes of each 16-bit endpoint are swapped, but the two endpoints keep their order,
    // because which of them is larger selects the block's four-colour or transparent mode.
    out[0] = dxt[1];
    out[1] = dxt[0];
    out[2] = dxt[3];
    out[3] = dxt[2];
    // Reverses the four 2-bit indices of a row: 0xE4, which is texels 0 1 2 3 from the low bits
    // up, becomes 0x1B.
    for (int y = 0; y < 4; ++y) {
        uint8_t b = dxt[4 + y], r = 0;
        for (int x = 0; x < 4; ++x)
            r = static_cast<uint8_t>(r | (((b >> (2 * x)) & 3) << (6 - 2 * x)));
        out[4 + y] = r;
    }
}

void encodeCmpr(const Picture& p, uint8_t* dst) {
    // The layer's encoder first: it keeps transparent texels transparent.
    gx::encodeTexels(p.rgba.data(), p.width, p.height, GX_TF_CMPR, dst);
    int tilesX = (p.width + 7) / 8, tilesY = (p.height + 7) / 8;
    // A tile covers 8x8 texels in 32 bytes: four 8-byte blocks in the order top left, top right,
    // bottom left, bottom right. With two tiles to a row, block 3 of the first tile in the second
    // row lies at 2 * 32 + 3 * 8 = 88.
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            for (int b = 0; b < 4; ++b) {
                uint32_t px[16];
                bool opaque = true;
                int bx = tx * 8 + (b & 1) * 4, by = ty * 8 + (b >> 1) * 4;
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 4; ++x) {
                        // Tiles may reach past the picture; the last column and row are repeated
                        // there, so the filler adds no foreign colours to the block.
                        int cx = std::min(bx + x, p.width - 1), cy = std::min(by + y, p.height - 1);
                        px[y * 4 + x] = p.rgba[cy * p.width + cx];
                        opaque = opaque && chan(px[y * 4 + x], 3) >= 128;
                    }
                }
                // One texel with alpha below 128 is enough to keep the block the layer wrote,
                // since stbCmprBlock stores no alpha.
                if (opaque) stbCmprBlock(px, dst + (ty * tilesX + tx) * 32 + b * 8);
            }
        }
    }
}

// A palette entry has the bit layout of a 16-bit texel, so the texel encoder and decoder can serve
// for palettes too.
uint32_t tlutTexFormat(uint32_t tlutFormat) {
    switch (tlutFormat) {
        case GX_TL_IA8:
            return GX_TF_IA8;
        case GX_TL_RGB565:
            return GX_TF_RGB565;
        case GX_TL_RGB5A3:
            return GX_TF_RGB5A3;
        default:
            bent::die("Surface: unknown palette format %u.", tlutFormat);
    }
}

// A colour as the palette format stores it: its 16-bit entry and the
// colour that entry gives back.
uint16_t paletteEntry(uint32_t c, uint32_t texFormat, uint32_t* back) {
    // A 4x4 tile of 16-bit texels takes 32 bytes, and a 1x1 picture still needs a whole tile. The
    // entry is its first two bytes, high byte first.
    uint8_t tile[32];
    gx::encodeTexels(&c, 1, 1, texFormat, tile);
    gx::decodeTexels(tile, 1, 1, texFormat, nullptr, 0, back);
    return static_cast<uint16_t>((tile[0] << 8) | tile[1]);
}

// Squared distance in which alpha weighs as much as a colour channel. The largest result is 4 *
// 255 * 255 = 260100.
uint32_t dist2(uint32_t a, uint32_t b) {
    uint32_t d = 0;
    for (int k = 0; k < 4; ++k) {
        int v = static_cast<int>(chan(a, k)) - static_cast<int>(chan(b, k));
        d += static_cast<uint32_t>(v * v);
    }
    return d;
}

struct Weighted {
    uint32_t colour;
    uint32_t count;
};

// Median cut over the colours until there are n boxes; each box gives its
// weighted mean.
std::vector<uint32_t> medianCut(std::vector<Weighted> colours, size_t n) {
    // A half-open range [begin, end) of colours. Boxes never overlap, so sorting inside one leaves
    // the others intact.
    struct Box {
        size_t begin, end;
    };
    auto range = [&](const Box& b, int k) {
        uint32_t lo = 255, hi = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            lo = std::min(lo, chan(colours[i].colour, k));
            hi = std::max(hi, chan(colours[i].colour, k));
        }
        return static_cast<int>(hi) - static_cast<int>(lo);
    };
    std::vector<Box> boxes = {{0, colours.size()}};
    while (boxes.size() < n) {
        // Finds the box and channel with the widest spread, the first one on a tie. When no box
        // has any spread left, the loop stops with fewer than n boxes.
        int best = -1, bestChan = 0, bestRange = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2) continue;
            for (int k = 0; k < 4; ++k) {
                int r = range(boxes[i], k);
                if (r > bestRange) bestRange = r, best = static_cast<int>(i), bestChan = k;
            }
        }
        if (best < 0) break;
        Box b = boxes[best];
        std::sort(colours.begin() + b.begin, colours.begin() + b.end,
                  [&](const Weighted& x, const Weighted& y) {
                      uint32_t cx = chan(x.colour, bestChan), cy = chan(y.colour, bestChan);
                      // Equal channel values are ordered by the whole colour, so the cut does not
                      // depend on how std::sort places ties.
                      return cx != cy ? cx < cy : x.colour < y.colour;
                  });
        uint64_t total = 0, acc = 0;
        for (size_t i = b.begin; i < b.end; ++i) total += colours[i].count;
        size_t split = b.begin + 1;
        // Cuts where half the pixels are reached, with at least one colour left on each side.
        // Counts 5, 1, 1, 1 are cut after the first, as 10 >= 8; counts 1, 1, 6 after the second,
        // where the loop ends.
        for (size_t i = b.begin; i < b.end - 1; ++i) {
            acc += colours[i].count;
            split = i + 1;
            if (acc * 2 >= total) break;
        }
        boxes[best] = {b.begin, split};
        boxes.push_back({split, b.end});
    }
    std::vector<uint32_t> out;
    for (const Box& b : boxes) {
        uint64_t sum[4] = {0, 0, 0, 0}, total = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int k = 0; k < 4; ++k)
                sum[k] += uint64_t(chan(colours[i].colour, k)) * colours[i].count;
            total += colours[i].count;
        }
        // Adding total / 2 rounds to the nearest value: red 10 three times and 20 once gives (50 +
        // 2) / 4 = 13. total is not zero, since a box holds at least one colour that was counted.
        uint32_t c = 0;
        for (int k = 0; k < 4; ++k)
            c |= static_cast<uint32_t>((sum[k] + total / 2) / total) << (8 * k);
        out.push_back(c);
    }
    return out;
}

void checkSize(int width, int height) {
    if (width < 1 || height < 1 || width > 1024 || height > 1024) {
        bent::die("Surface: size %dx%d is outside 1..1024.", width, height);
    }
}

}  // namespace

// out is written only after the pixels have decoded, so a failure leaves it as it was. error may
// be null.
bool decodePng(const void* data, size_t size, Picture* out, std::string* error) {
    SpngCtx ctx(spng_ctx_new(0));
    auto fail = [&](const char* what, int err) {
        if (error) *error = std::string(what) + ": " + spng_strerror(err);
        return false;
    };
    if (!ctx) return fail("PNG", SPNG_EMEM);
    // Pictures beyond what a surface holds are refused before decoding.
    spng_set_image_limits(ctx.get(), 8192, 8192);
    int err = spng_set_png_buffer(ctx.get(), data, size);
    if (err) return fail("PNG", err);
    spng_ihdr ihdr;
    err = spng_get_ihdr(ctx.get(), &ihdr);
    if (err) return fail("PNG header", err);
    size_t bytes = 0;
    err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
    if (err) return fail("PNG", err);
    std::vector<uint8_t> pixels(bytes);
    // SPNG_DECODE_TRNS turns a PNG's transparency chunk into alpha; without it such pictures would
    // come out opaque.
    err = spng_decode_image(ctx.get(), pixels.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err) return fail("PNG pixels", err);
    out->width = static_cast<int>(ihdr.width);
    out->height = static_cast<int>(ihdr.height);
    out->rgba.resize(bytes / 4);
    for (size_t i = 0; i < out->rgba.size(); ++i) {
        const uint8_t* p = &pixels[4 * i];
        // Alpha is widened first, because a byte of 128 or more shifted left by 24 does not fit a
        // signed int.
        out->rgba[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    return true;
}

bool readPng(const std::string& path, Picture* out, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    if (!decodePng(data.data(), data.size(), out, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::vector<uint8_t> encodePng(const Picture& picture) {
    SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) bent::die("PNG: out of memory.");
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(picture.width);
    ihdr.height = static_cast<uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    std::vector<uint8_t> pixels(picture.rgba.size() * 4);
    for (size_t i = 0; i < picture.rgba.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            pixels[4 * i + k] = static_cast<uint8_t>(chan(picture.rgba[i], k));
    }
    int err = spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE);
    if (err) bent::die("PNG: %s.", spng_strerror(err));
    size_t len = 0;
    void* png = spng_get_png_buffer(ctx.get(), &len, &err);
    if (!png) bent::die("PNG: %s.", spng_strerror(err));
    // spng_get_png_buffer hands the memory over to the caller, so it is copied and then released
    // here, apart from the context.
    std::vector<uint8_t> out(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + len);
    std::free(png);
    return out;
}

std::vector<Picture> mipChain(const Picture& base, int levels) {
    if (levels <= 0) levels = gx::texFullLevels(base.width, base.height);
    std::vector<Picture> out = {base};
    while (static_cast<int>(out.size()) < levels) {
        // a refers into out, so the new level is built separately and pushed only when a is no
        // longer read: the push may move the elements.
        const Picture& a = out.back();
        if (a.width == 1 && a.height == 1)
            bent::die("Surface: %d mip levels for a %dx%d picture.", levels, base.width,
                      base.height);
        Picture b;
        b.width = std::max(1, a.width / 2);
        b.height = std::max(1, a.height / 2);
        b.rgba.resize(static_cast<size_t>(b.width) * b.height);
        // A side already at 1 is not halved, and the average then takes two texels instead of
        // four: 8x2 gives 4x1, 2x1 and 1x1. An odd side loses its last column or row: width 5
        // gives 2, made from columns 0 to 3.
        int sx = a.width > 1 ? 2 : 1, sy = a.height > 1 ? 2 : 1;
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                uint32_t c = 0;
                for (int k = 0; k < 4; ++k) {
                    uint32_t sum = 0;
                    for (int j = 0; j < sy; ++j) {
                        for (int i = 0; i < sx; ++i)
                            sum += chan(a.rgba[(y * sy + j) * a.width + x * sx + i], k);
                    }
                    uint32_t n = static_cast<uint32_t>(sx * sy);
                    c |= ((sum + n / 2) / n) << (8 * k);
                }
                b.rgba[y * b.width + x] = c;
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<uint8_t> makeTexels(const std::vector<Picture>& levels, uint32_t format) {
    if (gx::texTile(format).width == 0 || gx::texIsIndexed(format)) {
        bent::die("Surface: texels of format %u need a palette or are unknown.", format);
    }
    std::vector<uint8_t> out;
    for (const Picture& p : levels) {
        // Levels lie back to back; makeSurface finds them again by adding up the same
        // texLevelBytes.
        size_t at = out.size();
        out.resize(at + gx::texLevelBytes(p.width, p.height, format));
        if (format == GX_TF_CMPR) {
            encodeCmpr(p, out.data() + at);
        } else {
            gx::encodeTexels(p.rgba.data(), p.width, p.height, format, out.data() + at);
        }
    }
    return out;
}

// One palette serves all pictures and levels. The first pass counts the colours as the palette can
// store them, the second gives each texel the index of the nearest stored entry.
PalettedTexels makePalettedTexels(const std::vector<std::vector<Picture>>& images, uint32_t format,
                                  uint32_t tlutFormat) {
    if (format != GX_TF_C4 && format != GX_TF_C8)
        bent::die("Surface: palettes are for C4 and C8 only.");
    const size_t n = format == GX_TF_C4 ? 16 : 256;
    const uint32_t texFormat = tlutTexFormat(tlutFormat);
    std::map<uint32_t, uint32_t> counts;  // colours at the palette's precision
    std::map<uint32_t, uint32_t> quantised;
    for (const auto& levels : images) {
        for (const Picture& p : levels) {
            for (uint32_t c : p.rgba) {
                auto q = quantised.find(c);
                // Each distinct source colour is converted once. Those the palette stores alike
                // add to a single count and take one entry.
                if (q == quantised.end()) {
                    uint32_t back;
                    paletteEntry(c, texFormat, &back);
                    q = quantised.emplace(c, back).first;
                }
                ++counts[q->second];
            }
        }
    }
    std::vector<Weighted> colours;
    for (auto& e : counts) colours.push_back({e.first, e.second});
    std::vector<uint32_t> palette;
    if (colours.size() <= n) {
        for (const Weighted& w : colours) palette.push_back(w.colour);
    } else {
        palette = medianCut(colours, n);
    }
    PalettedTexels out;
    out.entries = static_cast<int>(n);
    // Entries beyond the colours in use stay zero, and stored leaves them out, so no texel is
    // given the index of a filler.
    out.palette.assign(n * 2, 0);
    std::vector<uint32_t> stored(palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        // A mean from medianCut need not be exact in the palette format, so texels are compared
        // with the colour the entry gives back.
        uint16_t e = paletteEntry(palette[i], texFormat, &stored[i]);
        out.palette[2 * i] = static_cast<uint8_t>(e >> 8);
        out.palette[2 * i + 1] = static_cast<uint8_t>(e);
    }
    std::map<uint32_t, uint32_t> nearest;
    for (const auto& levels : images) {
        for (const Picture& p : levels) {
            std::vector<uint32_t> idx(p.rgba.size());
            for (size_t i = 0; i < p.rgba.size(); ++i) {
                uint32_t c = p.rgba[i];
                auto it = nearest.find(c);
                if (it == nearest.end()) {
                    // The first pass has already entered c into quantised. On equal distances the
                    // lower index wins.
                    uint32_t q = quantised[c], best = 0, bestD = UINT32_MAX;
                    for (size_t k = 0; k < stored.size(); ++k) {
                        uint32_t d = dist2(q, stored[k]);
                        if (d < bestD) bestD = d, best = static_cast<uint32_t>(k);
                    }
                    it = nearest.emplace(c, best).first;
                }
                idx[i] = it->second;
            }
            size_t at = out.texels.size();
            out.texels.resize(at + gx::texLevelBytes(p.width, p.height, format));
            gx::encodeTexels(idx.data(), p.width, p.height, format, out.texels.data() + at);
        }
    }
    return out;
}

// The value of the surface's encoding byte, or -1 for formats makeSurface refuses, C4 among them
// although makePalettedTexels takes it.
int surfaceEncoding(uint32_t format) {
    switch (format) {
        case GX_TF_RGBA8:
            return 0;
        case GX_TF_I4:
            return 1;
        case GX_TF_CMPR:
            return 2;
        case GX_TF_RGB565:
            return 17;
        case GX_TF_C8:  // read through the palette whatever the encoding
            return 3;
        case GX_TF_I8:
            return 18;
        case GX_TF_IA4:
            return 19;
        case GX_TF_IA8:
            return 20;
        default:
            return -1;
    }
}

Blob makeSurface(const std::vector<Picture>& images, const SurfaceDesc& desc) {
    int encoding = surfaceEncoding(desc.format);
    if (encoding < 0) bent::die("Surface: format %u cannot be a surface.", desc.format);
    if (images.empty()) bent::die("Surface: no pictures.");
    const int mult = desc.imageMultiplier;
    // Each frame takes mult pictures: 6 pictures at 2 make 3 frames. Both numbers are stored in a
    // byte, hence the limits of 255.
    if (mult < 1 || mult > 255 || images.size() % static_cast<size_t>(mult) != 0) {
        bent::die("Surface: %zu pictures are not whole frames of %d.", images.size(), mult);
    }
    const size_t frames = images.size() / static_cast<size_t>(mult);
    if (frames > 255) bent::die("Surface: more than 255 frames.");
    const int w = images[0].width, h = images[0].height;
    checkSize(w, h);
    for (const Picture& p : images) {
        // The header has room for one width and height only, and the later loops index rgba by
        // them, so the pixel count must match as well.
        if (p.width != w || p.height != h || p.rgba.size() != static_cast<size_t>(w) * h) {
            bent::die("Surface: pictures of different sizes.");
        }
    }
    const int mips = desc.mipLevels <= 0 ? gx::texFullLevels(w, h) : desc.mipLevels;
    if (mips > gx::texFullLevels(w, h)) bent::die("Surface: %d mip levels for %dx%d.", mips, w, h);

    std::vector<std::vector<Picture>> chains;
    for (const Picture& p : images) chains.push_back(mipChain(p, mips));

    const bool paletted = desc.format == GX_TF_C8;
    PalettedTexels pal;
    if (paletted) pal = makePalettedTexels(chains, GX_TF_C8, desc.paletteFormat);

    Blob b;
    b.put32(0);  // user data
    b.put32(1);  // no self reference
    b.put8(static_cast<uint8_t>(encoding));
    b.put8(static_cast<uint8_t>(frames));
    b.put8(static_cast<uint8_t>(mult));
    b.put8(static_cast<uint8_t>(mips));
    b.put16(static_cast<uint16_t>(w));
    b.put16(static_cast<uint16_t>(h));
    // Offsets start as 1, the mark for none, and selfRel fills them in once their targets have a
    // position. The palette offset at byte 16 stays 1 for formats without a palette; the table
    // follows at byte 20.
    size_t paletteRef = b.put32(1);
    size_t table = b.size();
    for (size_t i = 0; i < images.size() * static_cast<size_t>(mips); ++i) b.put32(1);

    if (paletted) {
        b.align(4);
        size_t record = b.put32(1);
        b.put16(static_cast<uint16_t>(pal.entries));
        // Only GX_TL_IA8 reaches the last case, as makePalettedTexels stops on any other format.
        int paletteEncoding = desc.paletteFormat == GX_TL_RGB565   ? 0
                              : desc.paletteFormat == GX_TL_RGB5A3 ? 1
                                                                   : 2;
        b.put8(static_cast<uint8_t>(paletteEncoding));
        b.put8(0);
        b.selfRel(paletteRef, record);
        b.align(32);
        b.selfRel(record, b.putBytes(pal.palette.data(), pal.palette.size()));
    }

    size_t palTexel = 0;
    for (size_t i = 0; i < chains.size(); ++i) {
        // The graphics hardware needs texture data on 32-byte boundaries. Later levels keep to
        // them, since a level is made of whole tiles.
        b.align(32);
        std::vector<uint8_t> texels;
        if (paletted) {
            size_t bytes = 0;
            for (const Picture& p : chains[i])
                bytes += gx::texLevelBytes(p.width, p.height, GX_TF_C8);
            // makePalettedTexels stored the levels in the order of chains, so palTexel moves
            // through them picture by picture.
            texels.assign(pal.texels.begin() + palTexel, pal.texels.begin() + palTexel + bytes);
            palTexel += bytes;
        } else {
            texels = makeTexels(chains[i], desc.format);
        }
        size_t at = b.putBytes(texels.data(), texels.size());
        uint32_t fmt = paletted ? GX_TF_C8 : desc.format;
        for (int k = 0; k < mips; ++k) {
            // Entry i * mips + k belongs to level k of picture i: with 3 levels, level 1 of
            // picture 2 is entry 7, at byte 20 + 28 = 48.
            b.selfRel(table + 4 * (i * static_cast<size_t>(mips) + k), at);
            at += gx::texLevelBytes(chains[i][k].width, chains[i][k].height, fmt);
        }
    }
    b.align(32);
    return b;
}

}  // namespace reswrite
