#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gx/GXCopy.h"

#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/PixelState.h"
#include "platform/gx/Raster.h"
#include "platform/gx/RasterThreads.h"
#include "platform/gx/TextureFormat.h"
#include "platform/gx/TextureUnit.h"
#include "platform/vi/Xfb.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Both copies read the source through the vertical filter: the line above weighs vfilter[0] + [1],
// the line itself [2] + [3] + [4], the line below [5] + [6], in 64ths (the sample pattern only
// matters for anti-aliased frames, which are not kept). Lines beyond the source rectangle repeat
// its edge where the copy clamp says so and come from the frame buffer otherwise.
namespace gx {

namespace {

struct Rect {
    int x, y, w, h;
};

Rect clipRect(const uint16_t* r) {
    Rect c{r[0], r[1], r[2], r[3]};
    if (c.x > kEfbWidth) c.x = kEfbWidth;
    if (c.y > kEfbHeight) c.y = kEfbHeight;
    if (c.x + c.w > kEfbWidth) c.w = kEfbWidth - c.x;
    if (c.y + c.h > kEfbHeight) c.h = kEfbHeight - c.y;
    return c;
}

// One line of the source through the vertical filter, as RGBA words: the
// frame buffer's own line when the filter passes it unchanged, else out.
const uint32_t* filteredLine(const PixelState& s, const Rect& r, int y, uint32_t* out) {
    const uint32_t* efb = efbColorBuffer();
    int up = s.vfilter[0] + s.vfilter[1];
    int mid = s.vfilter[2] + s.vfilter[3] + s.vfilter[4];
    int down = s.vfilter[5] + s.vfilter[6];
    const uint32_t* line = efb + y * kEfbWidth + r.x;
    if (up == 0 && down == 0 && mid == 64) return line;
    int ya = y - 1, yb = y + 1;
    if (ya < r.y && (s.copyClamp & GX_CLAMP_TOP)) ya = r.y;
    if (yb >= r.y + r.h && (s.copyClamp & GX_CLAMP_BOTTOM)) yb = r.y + r.h - 1;
    ya = ya < 0 ? 0 : ya;
    yb = yb >= kEfbHeight ? kEfbHeight - 1 : yb;
    const uint32_t* above = efb + ya * kEfbWidth + r.x;
    const uint32_t* below = efb + yb * kEfbWidth + r.x;
    int x = 0;
#if defined(__SSE2__)
    // Sixteen-bit lanes hold the sums while the weights add up to 128 or
    // less (every filter the game sets); the pack clamps to 255.
    if (up + mid + down <= 128) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i wu = _mm_set1_epi16(static_cast<short>(up));
        const __m128i wm = _mm_set1_epi16(static_cast<short>(mid));
        const __m128i wd = _mm_set1_epi16(static_cast<short>(down));
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto half = [&](__m128i a, __m128i l, __m128i b) {
            __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wu), _mm_mullo_epi16(l, wm)),
                                      _mm_mullo_epi16(b, wd));
            return _mm_srli_epi16(v, 6);
        };
        for (; x + 4 <= r.w; x += 4) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x));
            __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + x));
            __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(l, zero),
                              _mm_unpacklo_epi8(b, zero));
            __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(l, zero),
                              _mm_unpackhi_epi8(b, zero));
            __m128i v = _mm_packus_epi16(lo, hi);
            v = _mm_or_si128(_mm_andnot_si128(alpha, v), _mm_and_si128(alpha, l));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
        }
    }
#endif
    for (; x < r.w; ++x) {
        uint32_t v = line[x] & 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8) {
            int c = (up * static_cast<int>((above[x] >> sh) & 255) +
                     mid * static_cast<int>((line[x] >> sh) & 255) +
                     down * static_cast<int>((below[x] >> sh) & 255)) >>
                    6;
            v |= static_cast<uint32_t>(c > 255 ? 255 : c) << sh;
        }
        out[x] = v;
    }
    return out;
}

// Pixels 0..width (even) of a line of RGBA words into YUYV pairs, as
// xfb::encodePair computes them.
void encodeLine(const uint32_t* line, int width, uint8_t* o) {
    int x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time in sixteen-bit lanes: luma fits unsigned, the
    // colour differences signed, and every product keeps its low bits.
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i low = _mm_set1_epi32(0xFFFF);
    auto mul = [](__m128i v, int k) {
        return _mm_mullo_epi16(v, _mm_set1_epi16(static_cast<short>(k)));
    };
    for (; x + 8 <= width; x += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x + 4));
        __m128i r = _mm_packs_epi32(_mm_and_si128(a, byte), _mm_and_si128(b, byte));
        __m128i g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 8), byte),
                                    _mm_and_si128(_mm_srli_epi32(b, 8), byte));
        __m128i bl = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 16), byte),
                                     _mm_and_si128(_mm_srli_epi32(b, 16), byte));
        __m128i y = _mm_add_epi16(_mm_add_epi16(mul(r, 66), mul(g, 129)), mul(bl, 25));
        y = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(y, _mm_set1_epi16(128)), 8),
                          _mm_set1_epi16(16));
        // Each pair's average in its even lane.
        auto avg = [&](__m128i v) {
            __m128i sum = _mm_add_epi16(v, _mm_srli_epi32(v, 16));
            return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(1)), 1);
        };
        __m128i ra = avg(r), ga = avg(g), ba = avg(bl);
        __m128i round = _mm_set1_epi16(128);
        __m128i u = _mm_add_epi16(mul(ra, -38), _mm_add_epi16(mul(ga, -74), mul(ba, 112)));
        u = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(u, round), 8), round);
        __m128i v = _mm_add_epi16(mul(ra, 112), _mm_add_epi16(mul(ga, -94), mul(ba, -18)));
        v = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(v, round), 8), round);
        // U in the even lanes, V in the odd: Y0 U Y1 V as words.
        __m128i c = _mm_or_si128(_mm_and_si128(u, low), _mm_slli_epi32(v, 16));
        __m128i w = _mm_or_si128(_mm_and_si128(y, _mm_set1_epi16(255)), _mm_slli_epi16(c, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x * 2), w);
    }
#endif
    for (; x < width; x += 2) {
        uint8_t p0[3] = {static_cast<uint8_t>(line[x]), static_cast<uint8_t>(line[x] >> 8),
                         static_cast<uint8_t>(line[x] >> 16)};
        uint8_t p1[3] = {static_cast<uint8_t>(line[x + 1]), static_cast<uint8_t>(line[x + 1] >> 8),
                         static_cast<uint8_t>(line[x + 1] >> 16)};
        xfb::encodePair(p0, p1, o + x * 2);
    }
}

// Copies and clears run in bands of lines on the raster threads.
constexpr int kBands = 16;

struct Clear {
    Rect r;
    uint32_t color, z;
};

void clearBand(void* ctx, int band) {
    const Clear& c = *static_cast<const Clear*>(ctx);
    int y0 = c.r.y + c.r.h * band / kBands, y1 = c.r.y + c.r.h * (band + 1) / kBands;
    for (int y = y0; y < y1; ++y) {
        uint32_t* cl = efbColorBuffer() + y * kEfbWidth + c.r.x;
        uint32_t* zl = efbDepthBuffer() + y * kEfbWidth + c.r.x;
        int x = 0;
#if defined(__SSE2__)
        // The two buffers could alias as far as the compiler knows, so it
        // would store a word at a time.
        const __m128i cv = _mm_set1_epi32(static_cast<int>(c.color));
        const __m128i zv = _mm_set1_epi32(static_cast<int>(c.z));
        for (; x + 8 <= c.r.w; x += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cl + x), cv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cl + x + 4), cv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(zl + x), zv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(zl + x + 4), zv);
        }
#endif
        for (; x < c.r.w; ++x) {
            cl[x] = c.color;
            zl[x] = c.z;
        }
    }
}

void clearRect(const PixelState& s, const Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    Clear c{r,
            efbQuantize(packColor(s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a),
                        s.pixelFormat == GX_PF_RGBA6_Z24),
            s.clearZ & 0xFFFFFFu};
    rasterParallel(kBands, clearBand, &c);
}

uint32_t lines(uint32_t efbHeight, uint32_t scale) {
    if (efbHeight == 0) return 0;
    return static_cast<uint32_t>((uint64_t(efbHeight) - 1) * 65536 / scale + 1);
}

uint32_t scaleOf(float yScale) {
    if (!(yScale > 0.0f)) return 65536;
    double k = 65536.0 / yScale + 0.5;
    return k < 1.0 ? 1 : k > 262144.0 ? 262144 : static_cast<uint32_t>(k);
}

struct DispCopy {
    const PixelState* s;
    Rect r;
    const uint8_t* gamma;
    int width;
    uint8_t* out;
    uint32_t lines;
};

void dispCopyBand(void* ctx, int band) {
    static uint32_t s_line[kBands][kEfbWidth];
    const DispCopy& c = *static_cast<const DispCopy*>(ctx);
    const PixelState& s = *c.s;
    const uint8_t* g = c.gamma;
    uint32_t* line = s_line[band];
    uint32_t j0 = static_cast<uint32_t>(uint64_t(c.lines) * band / kBands);
    uint32_t j1 = static_cast<uint32_t>(uint64_t(c.lines) * (band + 1) / kBands);
    for (uint32_t j = j0; j < j1; ++j) {
        uint32_t sy = static_cast<uint32_t>((uint64_t(j) * s.yScaleInt) >> 16);
        if (sy >= static_cast<uint32_t>(c.r.h)) sy = static_cast<uint32_t>(c.r.h - 1);
        const uint32_t* src = filteredLine(s, c.r, c.r.y + static_cast<int>(sy), line);
        if (g) {
            for (int x = 0; x < c.width; ++x)
                line[x] = g[src[x] & 255] | g[(src[x] >> 8) & 255] << 8 |
                          static_cast<uint32_t>(g[(src[x] >> 16) & 255]) << 16;
            src = line;
        }
        encodeLine(src, c.width, c.out + static_cast<size_t>(j) * s.dispDstWidth * 2);
    }
}

struct Gamma {
    uint8_t table[3][256];
    Gamma() {
        const double g[3] = {1.0, 1.7, 2.2};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 256; ++i)
                table[k][i] =
                    static_cast<uint8_t>(std::floor(255.0 * std::pow(i / 255.0, 1.0 / g[k]) + 0.5));
    }
};

std::vector<uint32_t>& scratch() {
    static std::vector<uint32_t> s(static_cast<size_t>(kEfbWidth) * (kEfbHeight + 1));
    return s;
}

}  // namespace

namespace {

// What a copy to texture reads, worked out once for all its rows.
struct TexCopy {
    const PixelState* s;
    Rect r;
    bool depth, luma;
    int box, w, h;
    uint32_t* out;
    // The encoding of whole bands of tile rows, when there is a destination.
    void* dest;
    TexTile tile;
    int bandRows;
};

TexCopy texCopyOf() {
    TexCopy c{};
    c.s = &pixelState();
    c.r = clipRect(c.s->texSrc);
    const uint32_t fmt = c.s->texFormat;
    c.depth = fmt == GX_TF_Z8 || fmt == GX_TF_Z16 || fmt == GX_TF_Z24X8;
    c.luma = fmt == GX_TF_I4 || fmt == GX_TF_I8 || fmt == GX_TF_IA4 || fmt == GX_TF_IA8;
    c.box = c.s->texMipmap ? 2 : 1;
    c.w = c.r.w > 0 ? c.r.w / c.box : 0;
    c.h = c.r.h > 0 ? c.r.h / c.box : 0;
    c.out = scratch().data();
    return c;
}

// Texel rows y0..y1 (lineA and lineB: a frame line each of room).
void texCopyRows(const TexCopy& c, int y0, int y1, uint32_t* lineA, uint32_t* lineB) {
    const Rect& r = c.r;
    const int w = c.w, box = c.box;
    for (int y = y0; y < y1; ++y) {
        for (int dy = 0; dy < box; ++dy) {
            int sy = r.y + y * box + dy;
            uint32_t* dst = dy == 0 ? lineA : lineB;
            const uint32_t* src =
                c.depth ? efbDepthBuffer() + sy * kEfbWidth + r.x : filteredLine(*c.s, r, sy, dst);
            if (src != dst) std::memcpy(dst, src, sizeof(uint32_t) * r.w);
        }
        uint32_t* out = c.out + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            if (box == 1) {
                v = lineA[x];
            } else if (c.depth) {
                uint64_t sum =
                    uint64_t(lineA[2 * x]) + lineA[2 * x + 1] + lineB[2 * x] + lineB[2 * x + 1];
                v = static_cast<uint32_t>((sum + 2) >> 2);
            } else {
                v = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    uint32_t sum = ((lineA[2 * x] >> sh) & 255) + ((lineA[2 * x + 1] >> sh) & 255) +
                                   ((lineB[2 * x] >> sh) & 255) + ((lineB[2 * x + 1] >> sh) & 255);
                    v |= ((sum + 2) >> 2) << sh;
                }
            }
            if (c.depth) {
                v = packColor((v >> 16) & 255, (v >> 8) & 255, v & 255, 255);
            } else if (c.luma) {
                uint32_t yv = xfb::lumaOf(v & 255, (v >> 8) & 255, (v >> 16) & 255);
                v = packColor(yv, yv, yv, v >> 24);
            }
            out[x] = v;
        }
    }
}

// Line buffers for each band running at once.
uint32_t s_bandLines[kBands][2][kEfbWidth];

// One band of whole tile rows: its texels, then their tiles. A band ends
// on a tile row (or the image's last row), so it encodes as the whole
// image would there, padding included.
void texCopyBand(void* ctx, int band) {
    const TexCopy& c = *static_cast<const TexCopy*>(ctx);
    const int y0 = band * c.bandRows, y1 = std::min(c.h, y0 + c.bandRows);
    if (y0 >= y1) return;
    texCopyRows(c, y0, y1, s_bandLines[band][0], s_bandLines[band][1]);
    const int tilesAcross = (c.w + c.tile.width - 1) / c.tile.width;
    uint8_t* dst = static_cast<uint8_t*>(c.dest) +
                   static_cast<size_t>(y0 / c.tile.height) * tilesAcross * c.tile.bytes;
    encodeTexels(c.out + static_cast<size_t>(y0) * c.w, c.w, y1 - y0, c.s->texFormat, dst);
}

}  // namespace

const uint32_t* texCopyTexels(int* width, int* height) {
    rasterFinish();
    const TexCopy c = texCopyOf();
    *width = c.w;
    *height = c.h;
    // The room after the texels and a line of its own.
    static std::vector<uint32_t> lineB(kEfbWidth);
    texCopyRows(c, 0, c.h, c.out + static_cast<size_t>(c.w) * c.h, lineB.data());
    return c.out;
}

// Copies and encodes on the raster threads, in bands of tile rows; false
// (nothing done) for a format without tiles.
bool texCopyInBands(void* dest) {
    rasterFinish();
    TexCopy c = texCopyOf();
    c.tile = texTile(c.s->texFormat);
    if (c.tile.width == 0 || c.tile.height == 0) return false;
    if (c.w <= 0 || c.h <= 0) return true;
    c.dest = dest;
    const int tileRows = (c.h + c.tile.height - 1) / c.tile.height;
    const int bands = std::min(kBands, tileRows);
    c.bandRows = (tileRows + bands - 1) / bands * c.tile.height;
    rasterParallel(bands, texCopyBand, &c);
    return true;
}

}  // namespace gx

using gx::logCall;
using gx::pixelState;

void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    logCall("GXSetDispCopySrc", {left, top, width, height});
    uint16_t* r = pixelState().dispSrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetDispCopyDst(uint16_t width, uint16_t height) {
    logCall("GXSetDispCopyDst", {width, height});
    pixelState().dispDstWidth = width;
    pixelState().dispDstHeight = height;
}

float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight) {
    if (efbHeight <= 1 || xfbHeight <= 1) return 1.0f;
    // The largest step that still gives the lines asked for.
    uint32_t k = static_cast<uint32_t>(65536u * (efbHeight - 1u) / (xfbHeight - 1u)) + 2;
    for (; k > 1; --k)
        if (gx::lines(efbHeight, k) >= xfbHeight) break;
    return static_cast<float>(65536.0 / k);
}

uint32_t GXSetDispCopyYScale(float yScale) {
    logCall("GXSetDispCopyYScale", {gx::floatBits(yScale)});
    gx::PixelState& s = pixelState();
    s.yScaleInt = gx::scaleOf(yScale);
    return gx::lines(s.dispSrc[3], s.yScaleInt);
}

uint16_t GXGetNumXfbLines(uint16_t efbHeight, float yScale) {
    return static_cast<uint16_t>(gx::lines(efbHeight, gx::scaleOf(yScale)));
}

// Frames are progressive on the host; the field mode is recorded only.
void GXSetDispCopyFrame2Field(uint32_t mode) { logCall("GXSetDispCopyFrame2Field", {mode}); }

void GXSetDispCopyGamma(GXGamma gamma) {
    logCall("GXSetDispCopyGamma", {gamma});
    pixelState().gamma = gamma <= GX_GM_2_2 ? gamma : GX_GM_1_0;
}

void GXSetCopyFilter(uint8_t aa, const uint8_t samplePattern[12][2], uint8_t vf,
                     const uint8_t vfilter[7]) {
    static const uint8_t kNone[7] = {0, 0, 21, 22, 21, 0, 0};
    const uint8_t* f = vf && vfilter ? vfilter : kNone;
    logCall("GXSetCopyFilter", {aa, vf, f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    if (samplePattern) gx::hashData(samplePattern, 24);
    std::memcpy(pixelState().vfilter, f, 7);
}

void GXSetCopyClear(GXColor clearColor, uint32_t clearZ) {
    logCall("GXSetCopyClear", {uint32_t(clearColor.r) | uint32_t(clearColor.g) << 8 |
                                   uint32_t(clearColor.b) << 16 | uint32_t(clearColor.a) << 24,
                               clearZ});
    pixelState().clearColor = clearColor;
    pixelState().clearZ = clearZ & 0xFFFFFFu;
}

void GXSetCopyClamp(GXFBClamp clamp) {
    logCall("GXSetCopyClamp", {clamp});
    pixelState().copyClamp = clamp & 3u;
}

void GXCopyDisp(void* dest, uint8_t clear) {
    logCall("GXCopyDisp", {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dest)), clear});
    gx::rasterFinish();
    const gx::PixelState& s = pixelState();
    gx::Rect r = gx::clipRect(s.dispSrc);
    if (dest && r.w > 0 && r.h > 0) {
        static const gx::Gamma gamma;
        // Gamma 1.0 is the identity.
        const uint8_t* g = s.gamma == GX_GM_1_0 ? nullptr : gamma.table[s.gamma];
        int width = r.w < s.dispDstWidth ? r.w : s.dispDstWidth;
        width &= ~1;
        uint32_t n = gx::lines(static_cast<uint32_t>(r.h), s.yScaleInt);
        if (n > s.dispDstHeight) n = s.dispDstHeight;  // the buffer holds no more
        gx::DispCopy copy{&s, r, g, width, static_cast<uint8_t*>(dest), n};
        gx::rasterParallel(gx::kBands, gx::dispCopyBand, &copy);
    }
    if (clear) gx::clearRect(s, r);
    gx::endFrameLog();
}

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    logCall("GXSetTexCopySrc", {left, top, width, height});
    uint16_t* r = pixelState().texSrc;
    r[0] = left;
    r[1] = top;
    r[2] = width;
    r[3] = height;
}

void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap) {
    logCall("GXSetTexCopyDst", {width, height, format, mipmap});
    gx::PixelState& s = pixelState();
    s.texDstWidth = width;
    s.texDstHeight = height;
    s.texFormat = format;
    s.texMipmap = mipmap != 0;
}

void GXCopyTex(void* dest, uint8_t clear) {
    logCall("GXCopyTex", {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dest)), clear});
    gx::rasterFinish();
    const gx::PixelState& s = pixelState();
    if (dest && !gx::texCopyInBands(dest)) {
        int w = 0, h = 0;
        const uint32_t* texels = gx::texCopyTexels(&w, &h);
        if (w > 0 && h > 0) gx::encodeTexels(texels, w, h, s.texFormat, dest);
    }
    if (dest) {
        // Exactly the textures written lose their decoded texels.
        const gx::TexCopy c = gx::texCopyOf();
        if (c.w > 0 && c.h > 0)
            gx::invalidateTexMemory(dest, gx::texLevelBytes(c.w, c.h, s.texFormat));
    }
    if (clear) gx::clearRect(s, gx::clipRect(s.texSrc));
}
