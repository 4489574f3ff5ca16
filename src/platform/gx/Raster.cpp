#include "platform/gx/Raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TANDREL_RASTER_AVX2 1
#endif

#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/PixelState.h"
#include "platform/gx/RasterThreads.h"
#include "platform/gx/Tev.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/Host.h"

// Triangles are snapped to 1/16 pixel and covered by exact integer edge
// functions with the top-left rule, in 8 x 8 blocks aligned to the frame.
// Covered pixels of a triangle are gathered into batches of up to 64 and
// shaded together (depth, perspective-correct attributes, combiner, alpha
// compare, fog, blending). Every value of a pixel depends only on the
// triangle, the state and the pixel's position, so tiles on several threads
// give the same pixels as one thread.
namespace gx {

namespace {

constexpr int kSubBits = 4;
constexpr int kSub = 1 << kSubBits;
constexpr float kGuard = 262144.0f;  // vertices are clamped to +/- this many pixels
constexpr int kTile = 64;
constexpr int kTilesX = (kEfbWidth + kTile - 1) / kTile;
constexpr int kTilesY = (kEfbHeight + kTile - 1) / kTile;
constexpr int kTiles = kTilesX * kTilesY;
constexpr int kMaxTris = 16384;
constexpr int kMaxStates = 512;
constexpr int kPlanes = 1 + 8 + 24;  // 1/w, two colours, eight coordinates

struct DrawState {
    PixelState ps;
    TevStage stages[GX_MAX_TEVSTAGE];
    TexUnit tex[GX_MAX_TEXMAP];
    uint32_t texMask;                // maps the stages read
    uint32_t coordMask;              // coordinates the stages read
    uint32_t lodCoordMask;           // coordinates whose derivatives a LOD needs
    uint16_t tevRegisters;           // register channels read before written
    uint8_t texMode[GX_MAX_TEXMAP];  // how each map samples (kTex...)
    uint8_t mipWide;                 // general maps sampleMip8 takes, one bit a map
    bool fastWrite, blendAlpha;
    bool depthOnly;  // no colour, alpha or alpha test: the combiner's output is unused
    bool depthFill;  // depthOnly, and every pixel takes its depth (always, written)
    int clip[4];     // x0, y0, x1, y1 (exclusive)
    bool rgba6;
    bool alphaTest;
    bool earlyZ, lateZ;
    int fogFn;  // 0 none, else the fog type's low three bits
    bool fogOrtho;
    float fogStart, fogInvRange, fogNear, fogFar;
    int fogColor[3];
    uint32_t serial;
    uint32_t texGeneration;  // of the units copied in tex
    int windowCoord;         // the coordinate of the promised window, or -1
};

// How a map samples: with a level of detail, or on level 0 with one filter
// when the LOD cannot change the result.
constexpr uint8_t kTexGeneral = 0, kTexNearest = 1, kTexLinear = 2, kTexBilinearRepeat = 3;

uint8_t texModeOf(const TexUnit& u) {
    if (!u.valid || u.numLevels <= 0) return kTexGeneral;
    uint32_t f = u.minFilter;
    bool minLinear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    bool magLinear = u.magFilter != GX_NEAR;
    bool mip = f >= GX_NEAR_MIP_NEAR && f <= GX_LIN_MIP_LIN;
    if (minLinear != magLinear || (mip && u.numLevels > 1)) return kTexGeneral;
    const TexLevel& l = u.levels[0];
    bool pow2 = l.width > 0 && l.height > 0 && (l.width & (l.width - 1)) == 0 &&
                (l.height & (l.height - 1)) == 0;
    if (minLinear && pow2 && u.wrapS == GX_REPEAT && u.wrapT == GX_REPEAT)
        return kTexBilinearRepeat;
    return minLinear ? kTexLinear : kTexNearest;
}

#if TANDREL_RASTER_AVX2
bool mipFits8(const TexUnit& u);
#endif

struct TriSetup {
    int state;
    int x0, y0, x1, y1;
    int64_t ea[3], eb[3], ec[3];
    float xr, yr;
    double z0, zdx, zdy;
    int numColors, numTex;
    float plane[kPlanes][3];  // value at the reference point, d/dx, d/dy
};

// Fog factors in 256ths for t = 0..256, per function.
struct FogTables {
    int16_t f[8][257];
    FogTables() {
        std::memset(f, 0, sizeof(f));
        for (int i = 0; i <= 256; ++i) {
            double t = i / 256.0;
            f[2][i] = static_cast<int16_t>(std::floor(t * 256.0 + 0.5));
            f[4][i] = static_cast<int16_t>(std::floor((1.0 - std::exp2(-8.0 * t)) * 256.0 + 0.5));
            f[5][i] =
                static_cast<int16_t>(std::floor((1.0 - std::exp2(-8.0 * t * t)) * 256.0 + 0.5));
            f[6][i] = static_cast<int16_t>(std::floor(std::exp2(-8.0 * (1.0 - t)) * 256.0 + 0.5));
            f[7][i] = static_cast<int16_t>(
                std::floor(std::exp2(-8.0 * (1.0 - t) * (1.0 - t)) * 256.0 + 0.5));
        }
        // The reverse functions reach the fog colour at the end of the range.
        f[6][256] = f[7][256] = 256;
    }
};
const FogTables& fogTables() {
    static const FogTables t;
    return t;
}

// log2 from the float's bits and a cubic for the mantissa: deterministic
// and close enough for choosing mip levels.
inline float log2Approx(float x) {
    if (!(x > 1e-30f)) return -100.0f;
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    int e = static_cast<int>((bits >> 23) & 255) - 127;
    bits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &bits, 4);
    float p =
        -1.7417939f + (2.8212026f + (-1.4699568f + (0.44717955f - 0.056570851f * m) * m) * m) * m;
    return static_cast<float>(e) + p;
}

inline bool compare(uint32_t func, uint32_t a, uint32_t b) {
    switch (func) {
        case GX_NEVER:
            return false;
        case GX_LESS:
            return a < b;
        case GX_EQUAL:
            return a == b;
        case GX_LEQUAL:
            return a <= b;
        case GX_GREATER:
            return a > b;
        case GX_NEQUAL:
            return a != b;
        case GX_GEQUAL:
            return a >= b;
        default:
            return true;
    }
}

inline int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void compileState(DrawState& ds) {
    const PixelState& ps = pixelState();
    std::memcpy(&ds.ps, &ps, sizeof(PixelState));
    ds.serial = ps.serial;
    ds.texMask = 0;
    ds.coordMask = 0;
    for (int i = 0; i < ps.numStages; ++i) {
        ds.stages[i] = compileTevStage(ps, i);
        if (ds.stages[i].texMap >= 0) ds.texMask |= 1u << ds.stages[i].texMap;
        if (ds.stages[i].texCoord >= 0) ds.coordMask |= 1u << ds.stages[i].texCoord;
    }
    for (int m = 0; m < int(GX_MAX_TEXMAP); ++m) {
        if (ds.texMask & (1u << m))
            std::memcpy(&ds.tex[m], &texUnit(m), sizeof(TexUnit));
        else
            std::memset(&ds.tex[m], 0, sizeof(TexUnit));
    }
    ds.texGeneration = texUnitGeneration();
    ds.tevRegisters = tevRegistersRead(ds.stages, ps.numStages);
    ds.lodCoordMask = 0;
    ds.mipWide = 0;
    for (int m = 0; m < int(GX_MAX_TEXMAP); ++m) {
        ds.texMode[m] = texModeOf(ds.tex[m]);
#if TANDREL_RASTER_AVX2
        if (ds.texMode[m] == kTexGeneral && mipFits8(ds.tex[m])) ds.mipWide |= 1u << m;
#endif
    }
    for (int i = 0; i < ps.numStages; ++i) {
        const TevStage& st = ds.stages[i];
        if (st.texMap >= 0 && st.texCoord >= 0 && ds.texMode[st.texMap] == kTexGeneral)
            ds.lodCoordMask |= 1u << st.texCoord;
    }
    int64_t x0 = ps.scissor[0], y0 = ps.scissor[1];
    int64_t x1 = x0 + ps.scissor[2], y1 = y0 + ps.scissor[3];
    ds.clip[0] = static_cast<int>(x0 < kEfbWidth ? x0 : kEfbWidth);
    ds.clip[1] = static_cast<int>(y0 < kEfbHeight ? y0 : kEfbHeight);
    ds.clip[2] = static_cast<int>(x1 < kEfbWidth ? x1 : kEfbWidth);
    ds.clip[3] = static_cast<int>(y1 < kEfbHeight ? y1 : kEfbHeight);
    ds.rgba6 = ps.pixelFormat == GX_PF_RGBA6_Z24;
    auto always = [](uint32_t comp, uint32_t) { return comp == GX_ALWAYS; };
    bool pass0 = always(ps.alphaComp0, ps.alphaRef0), pass1 = always(ps.alphaComp1, ps.alphaRef1);
    ds.alphaTest = !((ps.alphaOp == GX_AOP_AND && pass0 && pass1) ||
                     (ps.alphaOp == GX_AOP_OR && (pass0 || pass1)));
    // Without the alpha test nothing between the two depth tests can drop a
    // pixel, and a triangle's pixels are distinct: the late test gives what
    // the early one gives, without shading the pixels it hides.
    ds.earlyZ = ps.zEnable && (ps.zBeforeTex || !ds.alphaTest);
    ds.lateZ = ps.zEnable && !ds.earlyZ;
    uint32_t fn = ps.fogType & 7;
    ds.fogFn = (fn == 2 || fn >= 4) ? static_cast<int>(fn) : 0;
    ds.fogOrtho = (ps.fogType & 8) != 0;
    // A range that is empty or reversed, or a degenerate projection, is no fog.
    float range = ps.fogEnd - ps.fogStart;
    if (!(range > 0.0f) || !(ps.fogFar > ps.fogNear) || (!ds.fogOrtho && !(ps.fogNear > 0.0f)))
        ds.fogFn = 0;
    ds.fogStart = ps.fogStart;
    ds.fogInvRange = ds.fogFn ? 1.0f / range : 0.0f;
    ds.fogNear = ps.fogNear;
    ds.fogFar = ps.fogFar;
    ds.fogColor[0] = ps.fogColor.r;
    ds.fogColor[1] = ps.fogColor.g;
    ds.fogColor[2] = ps.fogColor.b;
    ds.blendAlpha = ps.blendType == GX_BM_BLEND && ps.blendSrc == GX_BL_SRCALPHA &&
                    ps.blendDst == GX_BL_INVSRCALPHA;
    bool plain = ps.blendType != GX_BM_BLEND && ps.blendType != GX_BM_SUBTRACT &&
                 ps.blendType != GX_BM_LOGIC;
    ds.fastWrite = !ds.fogFn && ps.colorUpdate && (plain || ds.blendAlpha);
    ds.depthOnly = !ps.colorUpdate && !ps.alphaUpdate && !ds.alphaTest;
    ds.depthFill = ds.depthOnly && ds.earlyZ && ps.zUpdate && ps.zFunc == GX_ALWAYS;
    // The window holds only for what it was promised for: one coordinate
    // reads the map, and a transparent source blends into nothing (fog
    // leaves alpha alone; a depth write on equal writes what is there).
    ds.windowCoord = -1;
    if (ps.coordWindowOn && ds.blendAlpha && (!ps.zUpdate || ps.zFunc == GX_EQUAL) &&
        !ps.dstAlphaEnable) {
        for (int i = 0; i < ps.numStages; ++i) {
            const TevStage& st = ds.stages[i];
            if (st.texMap != ps.coordWindowMap) continue;
            if (st.texCoord < 0 || (ds.windowCoord >= 0 && ds.windowCoord != st.texCoord)) {
                ds.windowCoord = -2;
                break;
            }
            ds.windowCoord = st.texCoord;
        }
        if (ds.windowCoord < 0) ds.windowCoord = -1;
    }
}

// Narrows the triangle's box to the pixels whose window coordinates may
// lie inside the promised window; false when none do. The coordinates are
// s/q and t/q of planes over w, so with q/w above zero at the box's corners
// (and so everywhere in it) each side of the window is a half-plane of the
// screen. The box is clipped by the four, and grown by a pixel: the
// window's margin (the map's transparent border) lies far above the
// per-pixel rounding. Only the box changes, never which pixels of it the
// triangle covers.
bool narrowToWindow(const DrawState& ds, TriSetup& t) {
    int c = ds.windowCoord;
    if (c < 0 || c >= t.numTex) return true;
    const float* S = t.plane[1 + 4 * t.numColors + 3 * c];
    const float* T = S + 3;
    const float* Q = S + 6;
    const double x0 = t.x0 + 0.5 - t.xr, x1 = t.x1 - 0.5 - t.xr;
    const double y0 = t.y0 + 0.5 - t.yr, y1 = t.y1 - 0.5 - t.yr;
    auto q = [&](double x, double y) { return Q[0] + Q[1] * x + Q[2] * y; };
    if (!(q(x0, y0) > 1e-9) || !(q(x1, y0) > 1e-9) || !(q(x0, y1) > 1e-9) || !(q(x1, y1) > 1e-9))
        return true;
    const float* w = ds.ps.coordWindow;
    // Each side as a * x + b * y + d >= 0 inside.
    double sides[4][3] = {
        {S[1] - w[0] * Q[1], S[2] - w[0] * Q[2], S[0] - w[0] * Q[0]},
        {T[1] - w[1] * Q[1], T[2] - w[1] * Q[2], T[0] - w[1] * Q[0]},
        {w[2] * Q[1] - S[1], w[2] * Q[2] - S[2], w[2] * Q[0] - S[0]},
        {w[3] * Q[1] - T[1], w[3] * Q[2] - T[2], w[3] * Q[0] - T[0]},
    };
    double px[12] = {x0, x1, x1, x0}, py[12] = {y0, y0, y1, y1};
    int n = 4;
    for (const double* e : sides) {
        double nx[12], ny[12];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            int j = i + 1 == n ? 0 : i + 1;
            double di = e[0] * px[i] + e[1] * py[i] + e[2];
            double dj = e[0] * px[j] + e[1] * py[j] + e[2];
            if (di >= 0.0) {
                nx[m] = px[i];
                ny[m++] = py[i];
            }
            if ((di >= 0.0) != (dj >= 0.0)) {
                double k = di / (di - dj);
                nx[m] = px[i] + (px[j] - px[i]) * k;
                ny[m++] = py[i] + (py[j] - py[i]) * k;
            }
        }
        n = m;
        if (n == 0) return false;
        for (int i = 0; i < n; ++i) {
            px[i] = nx[i];
            py[i] = ny[i];
        }
    }
    double lx = px[0], hx = px[0], ly = py[0], hy = py[0];
    for (int i = 1; i < n; ++i) {
        lx = std::min(lx, px[i]);
        hx = std::max(hx, px[i]);
        ly = std::min(ly, py[i]);
        hy = std::max(hy, py[i]);
    }
    // Back to pixel indices (centre at index + 0.5), a pixel more each way.
    const double bx0 = std::floor(lx + t.xr - 0.5) - 1.0, bx1 = std::ceil(hx + t.xr - 0.5) + 2.0;
    const double by0 = std::floor(ly + t.yr - 0.5) - 1.0, by1 = std::ceil(hy + t.yr - 0.5) + 2.0;
    if (bx0 > t.x0) t.x0 = static_cast<int>(std::min<double>(bx0, t.x1));
    if (bx1 < t.x1) t.x1 = static_cast<int>(std::max<double>(bx1, t.x0));
    if (by0 > t.y0) t.y0 = static_cast<int>(std::min<double>(by0, t.y1));
    if (by1 < t.y1) t.y1 = static_cast<int>(std::max<double>(by1, t.y0));
    return t.x0 < t.x1 && t.y0 < t.y1;
}

bool sameTextures(DrawState& ds) {
    const TexUnit* units[GX_MAX_TEXMAP];
    for (int m = 0; m < int(GX_MAX_TEXMAP); ++m)
        if (ds.texMask & (1u << m)) units[m] = &texUnit(m);
    // No unit worked out again since the copy: nothing to compare.
    if (texUnitGeneration() == ds.texGeneration) return true;
    for (int m = 0; m < int(GX_MAX_TEXMAP); ++m)
        if ((ds.texMask & (1u << m)) && std::memcmp(&ds.tex[m], units[m], sizeof(TexUnit)) != 0)
            return false;
    ds.texGeneration = texUnitGeneration();
    return true;
}

inline int64_t snap(float v) {
    if (v < -kGuard) v = -kGuard;
    if (v > kGuard) v = kGuard;
    // floor without a library call: the value fits an int exactly.
    const float f = v * kSub + 0.5f;
    int64_t i = static_cast<int64_t>(f);
    return i - (static_cast<float>(i) > f);
}

#if TANDREL_RASTER_AVX2
// Eight lanes where the processor has AVX2, chosen at run time: the same
// IEEE operations in the same order as four lanes (no fused multiply-add),
// and the same integer arithmetic, so both give the same pixels.
bool s_wideLanes = __builtin_cpu_supports("avx2");

#define TANDREL_AVX2 __attribute__((target("avx2")))

// The planes of setupTriangle's attributes four at a time, in its double
// operations and order.
TANDREL_AVX2 void planes4(const double (*at)[kPlanes + 3], int count, double e1x, double e1y,
                          double e2x, double e2y, double invDet, TriSetup& t) {
    const __m256d x1 = _mm256_set1_pd(e1x), y1 = _mm256_set1_pd(e1y);
    const __m256d x2 = _mm256_set1_pd(e2x), y2 = _mm256_set1_pd(e2y);
    const __m256d inv = _mm256_set1_pd(invDet);
    for (int k = 0; k < count; k += 4) {
        __m256d a0 = _mm256_load_pd(at[0] + k);
        __m256d d1 = _mm256_sub_pd(_mm256_load_pd(at[1] + k), a0);
        __m256d d2 = _mm256_sub_pd(_mm256_load_pd(at[2] + k), a0);
        __m256d px =
            _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(d1, y2), _mm256_mul_pd(d2, y1)), inv);
        __m256d py =
            _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(d2, x1), _mm256_mul_pd(d1, x2)), inv);
        alignas(16) float f[3][4];
        _mm_store_ps(f[0], _mm256_cvtpd_ps(a0));
        _mm_store_ps(f[1], _mm256_cvtpd_ps(px));
        _mm_store_ps(f[2], _mm256_cvtpd_ps(py));
        const int n = count - k < 4 ? count - k : 4;
        for (int j = 0; j < n; ++j) {
            t.plane[k + j][0] = f[0][j];
            t.plane[k + j][1] = f[1][j];
            t.plane[k + j][2] = f[2][j];
        }
    }
}
#endif

// Fills the triangle's setup; false when it covers nothing.
bool setupTriangle(const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc,
                   int numColors, int numTex, const DrawState& ds, TriSetup& t) {
    // An empty scissor covers nothing.
    if (ds.clip[0] >= ds.clip[2] || ds.clip[1] >= ds.clip[3]) return false;
    const RasterVertex* v[3] = {&va, &vb, &vc};
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y) || !std::isfinite(v[i]->z) ||
            !std::isfinite(v[i]->invW))
            return false;
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = snap(v[i]->x);
        Y[i] = snap(v[i]->y);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    int64_t minX = std::min(X[0], std::min(X[1], X[2])),
            maxX = std::max(X[0], std::max(X[1], X[2]));
    int64_t minY = std::min(Y[0], std::min(Y[1], Y[2])),
            maxY = std::max(Y[0], std::max(Y[1], Y[2]));
    // Pixels whose centres (16 px + 8) lie in the box.
    int64_t px0 = (minX - kSub / 2 + kSub - 1) >> kSubBits,
            px1 = ((maxX - kSub / 2) >> kSubBits) + 1;
    int64_t py0 = (minY - kSub / 2 + kSub - 1) >> kSubBits,
            py1 = ((maxY - kSub / 2) >> kSubBits) + 1;
    t.x0 = static_cast<int>(std::max<int64_t>(px0, ds.clip[0]));
    t.y0 = static_cast<int>(std::max<int64_t>(py0, ds.clip[1]));
    t.x1 = static_cast<int>(std::min<int64_t>(px1, ds.clip[2]));
    t.y1 = static_cast<int>(std::min<int64_t>(py1, ds.clip[3]));
    if (t.x0 >= t.x1 || t.y0 >= t.y1) return false;
    for (int e = 0; e < 3; ++e) {
        int i = e, j = (e + 1) % 3;
        int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        t.ea[e] = -dy;
        t.eb[e] = dx;
        t.ec[e] = dy * X[i] - dx * Y[i];
        // Top-left rule: pixels exactly on a right or bottom edge are left out.
        bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        if (!topLeft) t.ec[e] -= 1;
    }
    numColors = numColors < 0 ? 0 : numColors > 2 ? 2 : numColors;
    numTex = numTex < 0 ? 0 : numTex > 8 ? 8 : numTex;
    t.numColors = numColors;
    t.numTex = numTex;
    // Coverage uses the corners snapped to 1/16 pixel; values are
    // interpolated from corners on a 1/256 grid, so textures on steep slopes
    // do not shift with the coarse snapping while rounding noise of a
    // transform (far below the grid) still gives the same pixels. A sliver
    // that the finer corners turn or flatten falls back to the snapped ones.
    auto fine = [](float f) {
        f = f < -kGuard ? -kGuard : f > kGuard ? kGuard : f;
        // nearbyint in the default rounding without the library call: the
        // value is below 2^27, so adding and taking away 1.5 * 2^52 rounds it
        // to an integer, and the copied sign keeps nearbyint's -0.
        const double v = static_cast<double>(f) * 256.0;
        const double magic = 6755399441055744.0;
        return std::copysign((v + magic) - magic, v) / 256.0;
    };
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = fine(v[i]->x);
        y[i] = fine(v[i]->y);
    }
    double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(det > 1e-6 * static_cast<double>(area) / (kSub * kSub))) {
        for (int i = 0; i < 3; ++i) {
            x[i] = static_cast<double>(X[i]) / kSub;
            y[i] = static_cast<double>(Y[i]) / kSub;
        }
        det = static_cast<double>(area) / (kSub * kSub);
    }
    t.xr = static_cast<float>(x[0]);
    t.yr = static_cast<float>(y[0]);
    double invDet = 1.0 / det;
    double e1x = x[1] - x[0], e1y = y[1] - y[0], e2x = x[2] - x[0], e2y = y[2] - y[0];
    auto plane = [&](double a0, double a1, double a2, double* out) {
        double d1 = a1 - a0, d2 = a2 - a0;
        out[0] = a0;
        out[1] = (d1 * e2y - d2 * e1y) * invDet;
        out[2] = (d2 * e1x - d1 * e2x) * invDet;
    };
    double p[3];
    plane(v[0]->z, v[1]->z, v[2]->z, p);
    t.z0 = p[0];
    t.zdx = p[1];
    t.zdy = p[2];
    double w[3];
    for (int i = 0; i < 3; ++i) w[i] = v[i]->invW;
    // Each attribute over w at the three corners, then its plane.
    alignas(32) double at[3][kPlanes + 3];
    int count = 0;
    auto add = [&](double a0, double a1, double a2) {
        at[0][count] = a0;
        at[1][count] = a1;
        at[2][count] = a2;
        ++count;
    };
    add(w[0], w[1], w[2]);
    for (int c = 0; c < numColors; ++c)
        for (int ch = 0; ch < 4; ++ch)
            add(v[0]->color[c][ch] * w[0], v[1]->color[c][ch] * w[1], v[2]->color[c][ch] * w[2]);
    for (int tc = 0; tc < numTex; ++tc)
        for (int ch = 0; ch < 3; ++ch)
            add(v[0]->tex[tc][ch] * w[0], v[1]->tex[tc][ch] * w[1], v[2]->tex[tc][ch] * w[2]);
    // The last group of four reads up to three past the attributes.
    for (int i = 0; i < 3; ++i) at[i][count] = at[i][count + 1] = at[i][count + 2] = 0.0;
#if TANDREL_RASTER_AVX2
    if (s_wideLanes) {
        planes4(at, count, e1x, e1y, e2x, e2y, invDet, t);
        return true;
    }
#endif
    for (int k = 0; k < count; ++k) {
        plane(at[0][k], at[1][k], at[2][k], p);
        t.plane[k][0] = static_cast<float>(p[0]);
        t.plane[k][1] = static_cast<float>(p[1]);
        t.plane[k][2] = static_cast<float>(p[2]);
    }
    return true;
}

// Pixels of one triangle waiting to be shaded.
struct alignas(16) Batch {
    int n;
    int32_t x[kTevLanes], y[kTevLanes], idx[kTevLanes];
    uint32_t z[kTevLanes];
    float fx[kTevLanes], fy[kTevLanes];
    float rw[kTevLanes];
    float coord[GX_MAX_TEXCOORD][6][kTevLanes];  // u, v, du/dx, du/dy, dv/dx, dv/dy
    TevBatch tev;
    Batch() {
        n = 0;
        // Lanes past the pixels are read four at a time: positions stay
        // in the frame.
        std::memset(x, 0, sizeof(x));
        std::memset(y, 0, sizeof(y));
        // Channel 2 is the zero channel; nothing writes it.
        std::memset(tev.ras[2], 0, sizeof(tev.ras[2]));
    }
};

// Four lanes at a time, in the same IEEE operations as one lane at a time,
// so the results are the scalar ones.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

inline F4 loadF(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
inline void storeF(float* p, F4 v) { std::memcpy(p, &v, sizeof(v)); }
inline F4 splatF(float v) { return F4{v, v, v, v}; }
inline F4 selectF(I4 mask, F4 a, F4 b) { return (F4)(((I4)a & mask) | ((I4)b & ~mask)); }
inline F4 evalPlane4(const float* p, F4 fx, F4 fy) {
    return splatF(p[0]) + splatF(p[1]) * fx + splatF(p[2]) * fy;
}

// texdetail::fixed8 on four lanes.
inline I4 fixed8x4(F4 v) {
    F4 x = v * splatF(256.0f);
    x = selectF(x >= splatF(-1.0e9f), x, splatF(-1.0e9f));
    x = selectF(x <= splatF(1.0e9f), x, splatF(1.0e9f));
    I4 i = __builtin_convertvector(x, I4);
    return i + (I4)(__builtin_convertvector(i, F4) > x);
}

inline void putTexel(TevBatch& tb, int i, uint32_t texel) {
    tb.tex[0][i] = static_cast<int16_t>(texel & 255);
    tb.tex[1][i] = static_cast<int16_t>((texel >> 8) & 255);
    tb.tex[2][i] = static_cast<int16_t>((texel >> 16) & 255);
    tb.tex[3][i] = static_cast<int16_t>(texel >> 24);
}

#if TANDREL_RASTER_AVX2
TANDREL_AVX2 inline __m256i fixed8x8(__m256 v) {
    __m256 x = _mm256_mul_ps(v, _mm256_set1_ps(256.0f));
    // As the four-lane selects: a NaN becomes the low bound.
    x = _mm256_max_ps(x, _mm256_set1_ps(-1.0e9f));
    x = _mm256_min_ps(x, _mm256_set1_ps(1.0e9f));
    __m256i i = _mm256_cvttps_epi32(x);
    __m256 back = _mm256_cvtepi32_ps(i);
    return _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(back, x, _CMP_GT_OQ)));
}

// Eight lanes of int32 (0..255) to eight int16.
TANDREL_AVX2 inline void store16x8(int16_t* out, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// Sixteen lanes of int32 (0..255), two groups of eight, to sixteen int16
// in one store (the combiner reads them sixteen at a time).
TANDREL_AVX2 inline void store16x16(int16_t* out, __m256i a, __m256i b) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8));
}

// The four corners of eight bilinear samples: texels r0 + xa, r0 + xb,
// r1 + xa and r1 + xb. Where xa and xb of every lane lie in p, p + 1 with
// p = min(xa, xb, width - 2) (no wrap between them; a clamp may make them
// equal), each row's two corners come from one 64-bit pair, half the
// gathered elements; the pairs of lanes 0, 1, 4, 5 and of 2, 3, 6, 7 then
// split into the lanes in order.
// Each lane's width may differ (lanes on different mip levels): widthLess2
// holds width - 2 per lane and wide says that every lane's width is >= 2.
TANDREL_AVX2 inline void gatherCorners(const int* texels, __m256i widthLess2, bool wide, __m256i r0,
                                       __m256i r1, __m256i xa, __m256i xb, __m256i* corner) {
    const __m256i p = _mm256_min_epi32(_mm256_min_epi32(xa, xb), widthLess2);
    // Unsigned xa - p <= 1 and xb - p <= 1.
    const __m256i spread = _mm256_or_si256(_mm256_sub_epi32(xa, p), _mm256_sub_epi32(xb, p));
    const bool paired = wide && _mm256_testz_si256(spread, _mm256_set1_epi32(~1)) != 0;
    if (!paired) {
        corner[0] = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, xa), 4);
        corner[1] = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, xb), 4);
        corner[2] = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, xa), 4);
        corner[3] = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, xb), 4);
        return;
    }
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i aLow = _mm256_cmpeq_epi32(xa, p), bLow = _mm256_cmpeq_epi32(xb, p);
    const long long* pairs = reinterpret_cast<const long long*>(texels);
    for (int row = 0; row < 2; ++row) {
        __m256i at = _mm256_permutevar8x32_epi32(_mm256_add_epi32(row ? r1 : r0, p), order);
        __m256 lo =
            _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(at), 4));
        __m256 hi =
            _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(at, 1), 4));
        __m256i left = _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, 0x88));
        __m256i right = _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, 0xDD));
        corner[2 * row] = _mm256_blendv_epi8(right, left, aLow);
        corner[2 * row + 1] = _mm256_blendv_epi8(right, left, bLow);
    }
}

TANDREL_AVX2 inline void gatherCorners(const int* texels, int width, __m256i r0, __m256i r1,
                                       __m256i xa, __m256i xb, __m256i* corner) {
    gatherCorners(texels, _mm256_set1_epi32(width - 2), width >= 2, r0, r1, xa, xb, corner);
}

// The bilinear sums of four gathered corners with the sub-texel weights ux
// and uy (0..255): red and blue, and green and alpha, in sixteen-bit halves.
TANDREL_AVX2 inline void weighCorners(const __m256i texel[4], __m256i ux, __m256i uy,
                                      __m256i* rbOut, __m256i* gaOut) {
    const __m256i n128 = _mm256_set1_epi32(128), n256 = _mm256_set1_epi32(256);
    const __m256i m = _mm256_set1_epi32(0x00FF00FF);
    __m256i w11 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi16(ux, uy), n128), 8);
    __m256i wt[4] = {_mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(n256, ux), uy), w11),
                     _mm256_sub_epi32(ux, w11), _mm256_sub_epi32(uy, w11), w11};
    __m256i rb = _mm256_set1_epi16(128), ga = rb;
    for (int c = 0; c < 4; ++c) {
        __m256i w = _mm256_or_si256(wt[c], _mm256_slli_epi32(wt[c], 16));
        rb = _mm256_add_epi16(rb, _mm256_mullo_epi16(_mm256_and_si256(texel[c], m), w));
        ga = _mm256_add_epi16(
            ga, _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(texel[c], 8), m), w));
    }
    *rbOut = _mm256_srli_epi16(rb, 8);
    *gaOut = _mm256_srli_epi16(ga, 8);
}

// The bilinear repeat of sampleStage on eight lanes with gathers: the red
// and blue sums, and the green and alpha ones, in sixteen-bit halves.
struct Bilinear8 {
    const int* texels;
    int width;
    __m256 wf, hf;
    __m128i shiftW;
    __m256i maskW, maskH;
    TANDREL_AVX2 explicit Bilinear8(const TexLevel& l)
        : texels(reinterpret_cast<const int*>(l.texels)),
          width(l.width),
          wf(_mm256_set1_ps(static_cast<float>(l.width))),
          hf(_mm256_set1_ps(static_cast<float>(l.height))),
          shiftW(_mm_cvtsi32_si128(__builtin_ctz(static_cast<unsigned>(l.width)))),
          maskW(_mm256_set1_epi32(l.width - 1)),
          maskH(_mm256_set1_epi32(l.height - 1)) {}
    TANDREL_AVX2 void run(const float* cu, const float* cv, __m256i* rbOut, __m256i* gaOut) const {
        const __m256i one = _mm256_set1_epi32(1), low8 = _mm256_set1_epi32(255);
        const __m256i n128 = _mm256_set1_epi32(128);
        __m256i fx = _mm256_sub_epi32(fixed8x8(_mm256_mul_ps(_mm256_loadu_ps(cu), wf)), n128);
        __m256i fy = _mm256_sub_epi32(fixed8x8(_mm256_mul_ps(_mm256_loadu_ps(cv), hf)), n128);
        __m256i x0 = _mm256_srai_epi32(fx, 8), y0 = _mm256_srai_epi32(fy, 8);
        __m256i xa = _mm256_and_si256(x0, maskW);
        __m256i xb = _mm256_and_si256(_mm256_add_epi32(x0, one), maskW);
        __m256i r0 = _mm256_sll_epi32(_mm256_and_si256(y0, maskH), shiftW);
        __m256i r1 = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), maskH), shiftW);
        __m256i texel[4];
        gatherCorners(texels, width, r0, r1, xa, xb, texel);
        weighCorners(texel, _mm256_and_si256(fx, low8), _mm256_and_si256(fy, low8), rbOut, gaOut);
    }
};

TANDREL_AVX2 void bilinearRepeat8(const float* cu, const float* cv, int lanes, const TexLevel& l,
                                  TevBatch& tb) {
    const Bilinear8 f(l);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    int i = 0;
    for (; i + 16 <= lanes; i += 16) {
        __m256i rb[2], ga[2];
        f.run(cu + i, cv + i, &rb[0], &ga[0]);
        f.run(cu + i + 8, cv + i + 8, &rb[1], &ga[1]);
        store16x16(tb.tex[0] + i, _mm256_and_si256(rb[0], low16), _mm256_and_si256(rb[1], low16));
        store16x16(tb.tex[1] + i, _mm256_and_si256(ga[0], low16), _mm256_and_si256(ga[1], low16));
        store16x16(tb.tex[2] + i, _mm256_srli_epi32(rb[0], 16), _mm256_srli_epi32(rb[1], 16));
        store16x16(tb.tex[3] + i, _mm256_srli_epi32(ga[0], 16), _mm256_srli_epi32(ga[1], 16));
    }
    for (; i < lanes; i += 8) {
        __m256i rb, ga;
        f.run(cu + i, cv + i, &rb, &ga);
        store16x8(tb.tex[0] + i, _mm256_and_si256(rb, low16));
        store16x8(tb.tex[1] + i, _mm256_and_si256(ga, low16));
        store16x8(tb.tex[2] + i, _mm256_srli_epi32(rb, 16));
        store16x8(tb.tex[3] + i, _mm256_srli_epi32(ga, 16));
    }
}

// texdetail::wrap on eight lanes. Repeat and mirror first bring i into
// one period: by mask on powers of two, else by i - q * period with q from
// a float reciprocal, then one fix-up each way (every i here is below 2^22
// in size, exact in a float, and the quotient is then off by at most one).
// The clamp then bounds the rest, and min(i, 2n - 1 - i) folds the
// mirror's upper half (a no-op otherwise).
struct Wrap8 {
    __m256i mask, hi, fold, period;
    __m256 rcp;
    bool divide;
    static bool fits(uint32_t, int n) { return n > 0 && n <= (1 << 16); }
    TANDREL_AVX2 Wrap8(uint32_t mode, int n) {
        bool pow2 = (n & (n - 1)) == 0;
        bool periodic = mode == GX_REPEAT || mode == GX_MIRROR;
        int p = mode == GX_MIRROR ? 2 * n : n;
        divide = periodic && !pow2;
        int m = periodic && pow2 ? p - 1 : -1;
        mask = _mm256_set1_epi32(m);
        hi = _mm256_set1_epi32(mode == GX_MIRROR ? 2 * n - 1 : n - 1);
        fold = _mm256_set1_epi32(2 * n - 1);
        period = _mm256_set1_epi32(p);
        rcp = _mm256_set1_ps(1.0f / static_cast<float>(p));
    }
    TANDREL_AVX2 __m256i operator()(__m256i i) const {
        __m256i j;
        if (divide) {
            __m256 q = _mm256_floor_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(i), rcp));
            j = _mm256_sub_epi32(i, _mm256_mullo_epi32(_mm256_cvtps_epi32(q), period));
            j = _mm256_add_epi32(j, _mm256_and_si256(_mm256_srai_epi32(j, 31), period));
            j = _mm256_sub_epi32(j, _mm256_andnot_si256(_mm256_cmpgt_epi32(period, j), period));
        } else {
            j = _mm256_and_si256(i, mask);
        }
        j = _mm256_min_epi32(_mm256_max_epi32(j, _mm256_setzero_si256()), hi);
        return _mm256_min_epi32(j, _mm256_sub_epi32(fold, j));
    }
};

// texdetail::filter on level 0 for eight lanes at a time, with the wraps
// of Wrap8; the bilinear sums as in Bilinear8.
template <bool kLinear>
TANDREL_AVX2 void filterWrap8(const float* cu, const float* cv, int lanes, const TexUnit& u,
                              const TexLevel& l, TevBatch& tb) {
    const int* texels = reinterpret_cast<const int*>(l.texels);
    const Wrap8 ws(u.wrapS, l.width), wt(u.wrapT, l.height);
    const __m256 wf = _mm256_set1_ps(static_cast<float>(l.width));
    const __m256 hf = _mm256_set1_ps(static_cast<float>(l.height));
    const __m256i width = _mm256_set1_epi32(l.width);
    const __m256i one = _mm256_set1_epi32(1), low8 = _mm256_set1_epi32(255);
    const __m256i n128 = _mm256_set1_epi32(128), low16 = _mm256_set1_epi32(0xFFFF);
    for (int i = 0; i < lanes; i += 8) {
        __m256i fx = fixed8x8(_mm256_mul_ps(_mm256_loadu_ps(cu + i), wf));
        __m256i fy = fixed8x8(_mm256_mul_ps(_mm256_loadu_ps(cv + i), hf));
        if (!kLinear) {
            __m256i x = ws(_mm256_srai_epi32(fx, 8)), y = wt(_mm256_srai_epi32(fy, 8));
            __m256i texel = _mm256_i32gather_epi32(
                texels, _mm256_add_epi32(_mm256_mullo_epi32(y, width), x), 4);
            store16x8(tb.tex[0] + i, _mm256_and_si256(texel, low8));
            store16x8(tb.tex[1] + i, _mm256_and_si256(_mm256_srli_epi32(texel, 8), low8));
            store16x8(tb.tex[2] + i, _mm256_and_si256(_mm256_srli_epi32(texel, 16), low8));
            store16x8(tb.tex[3] + i, _mm256_srli_epi32(texel, 24));
            continue;
        }
        fx = _mm256_sub_epi32(fx, n128);
        fy = _mm256_sub_epi32(fy, n128);
        __m256i x0 = _mm256_srai_epi32(fx, 8), y0 = _mm256_srai_epi32(fy, 8);
        __m256i xa = ws(x0), xb = ws(_mm256_add_epi32(x0, one));
        __m256i r0 = _mm256_mullo_epi32(wt(y0), width);
        __m256i r1 = _mm256_mullo_epi32(wt(_mm256_add_epi32(y0, one)), width);
        __m256i texel[4];
        gatherCorners(texels, l.width, r0, r1, xa, xb, texel);
        __m256i rb, ga;
        weighCorners(texel, _mm256_and_si256(fx, low8), _mm256_and_si256(fy, low8), &rb, &ga);
        store16x8(tb.tex[0] + i, _mm256_and_si256(rb, low16));
        store16x8(tb.tex[1] + i, _mm256_and_si256(ga, low16));
        store16x8(tb.tex[2] + i, _mm256_srli_epi32(rb, 16));
        store16x8(tb.tex[3] + i, _mm256_srli_epi32(ga, 16));
    }
}

// log2Approx on eight lanes: the same operations in the same order.
TANDREL_AVX2 inline __m256 log2Approx8(__m256 x) {
    const __m256i bits = _mm256_castps_si256(x);
    const __m256i e =
        _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(255)),
                         _mm256_set1_epi32(127));
    const __m256 m = _mm256_castsi256_ps(_mm256_or_si256(
        _mm256_and_si256(bits, _mm256_set1_epi32(0x7FFFFF)), _mm256_set1_epi32(0x3F800000)));
    __m256 p =
        _mm256_sub_ps(_mm256_set1_ps(0.44717955f), _mm256_mul_ps(_mm256_set1_ps(0.056570851f), m));
    p = _mm256_add_ps(_mm256_set1_ps(-1.4699568f), _mm256_mul_ps(p, m));
    p = _mm256_add_ps(_mm256_set1_ps(2.8212026f), _mm256_mul_ps(p, m));
    p = _mm256_add_ps(_mm256_set1_ps(-1.7417939f), _mm256_mul_ps(p, m));
    const __m256 r = _mm256_add_ps(_mm256_cvtepi32_ps(e), p);
    const __m256 ok = _mm256_cmp_ps(x, _mm256_set1_ps(1e-30f), _CMP_GT_OQ);
    return _mm256_blendv_ps(_mm256_set1_ps(-100.0f), r, ok);
}

// texdetail::wrap on eight lanes of sizes n (powers of two where the mode
// repeats or mirrors).
TANDREL_AVX2 inline __m256i wrapLanes(__m256i i, __m256i n, uint32_t mode) {
    const __m256i one = _mm256_set1_epi32(1);
    if (mode == GX_REPEAT) return _mm256_and_si256(i, _mm256_sub_epi32(n, one));
    if (mode == GX_MIRROR) {
        const __m256i fold = _mm256_sub_epi32(_mm256_add_epi32(n, n), one);
        const __m256i j = _mm256_and_si256(i, fold);
        return _mm256_min_epi32(j, _mm256_sub_epi32(fold, j));
    }
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), _mm256_sub_epi32(n, one));
}

// Whether sampleMip8 gives sampleTexture's texels for a map: one filter
// whether it magnifies or not, every level's wraps by mask or clamp, and
// every level's texels addressed from level 0's by an int.
bool mipFits8(const TexUnit& u) {
    if (!u.valid || u.numLevels <= 0 || u.numLevels > 16) return false;
    uint32_t f = u.minFilter;
    bool minLinear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
    if (minLinear != (u.magFilter != GX_NEAR)) return false;
    auto fits = [](uint32_t mode, int n) {
        bool periodic = mode == GX_REPEAT || mode == GX_MIRROR;
        return n > 0 && n <= (1 << 15) && (!periodic || (n & (n - 1)) == 0);
    };
    for (int k = 0; k < u.numLevels; ++k) {
        const TexLevel& l = u.levels[k];
        if (!fits(u.wrapS, l.width) || !fits(u.wrapT, l.height)) return false;
        ptrdiff_t off = l.texels - u.levels[0].texels;
        if (off < 0 || off + static_cast<ptrdiff_t>(l.width) * l.height > (ptrdiff_t(1) << 30))
            return false;
    }
    return true;
}

// A map's levels as lanes look them up: width, height and the first
// texel's index from level 0, for levels 0..7 and 8..15.
struct MipLevels8 {
    __m256i w[2], h[2], off[2];
    bool high;  // levels beyond 7
    TANDREL_AVX2 explicit MipLevels8(const TexUnit& u) : high(u.numLevels > 8) {
        alignas(32) int tw[16], th[16], to[16];
        for (int k = 0; k < 16; ++k) {
            const TexLevel& l = u.levels[k < u.numLevels ? k : u.numLevels - 1];
            tw[k] = l.width;
            th[k] = l.height;
            to[k] = static_cast<int>(l.texels - u.levels[0].texels);
        }
        for (int j = 0; j < 2; ++j) {
            w[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(tw + 8 * j));
            h[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(th + 8 * j));
            off[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(to + 8 * j));
        }
    }
    TANDREL_AVX2 __m256i look(const __m256i* table, __m256i k) const {
        __m256i v = _mm256_permutevar8x32_epi32(table[0], k);
        if (!high) return v;
        return _mm256_blendv_epi8(v, _mm256_permutevar8x32_epi32(table[1], k),
                                  _mm256_cmpgt_epi32(k, _mm256_set1_epi32(7)));
    }
};

// texdetail::filter of eight lanes, each on its own level k: the red and
// blue, and green and alpha, in sixteen-bit halves.
template <bool kLinear>
TANDREL_AVX2 inline void filterLevels8(const int* texels, const MipLevels8& ml, const TexUnit& u,
                                       __m256i k, __m256 s, __m256 t, __m256i* rbOut,
                                       __m256i* gaOut) {
    const __m256i w = ml.look(ml.w, k), h = ml.look(ml.h, k), off = ml.look(ml.off, k);
    __m256i fx = fixed8x8(_mm256_mul_ps(s, _mm256_cvtepi32_ps(w)));
    __m256i fy = fixed8x8(_mm256_mul_ps(t, _mm256_cvtepi32_ps(h)));
    const __m256i m = _mm256_set1_epi32(0x00FF00FF), one = _mm256_set1_epi32(1);
    if (!kLinear) {
        __m256i x = wrapLanes(_mm256_srai_epi32(fx, 8), w, u.wrapS);
        __m256i y = wrapLanes(_mm256_srai_epi32(fy, 8), h, u.wrapT);
        __m256i at = _mm256_add_epi32(off, _mm256_add_epi32(_mm256_mullo_epi32(y, w), x));
        __m256i texel = _mm256_i32gather_epi32(texels, at, 4);
        *rbOut = _mm256_and_si256(texel, m);
        *gaOut = _mm256_and_si256(_mm256_srli_epi32(texel, 8), m);
        return;
    }
    const __m256i n128 = _mm256_set1_epi32(128), low8 = _mm256_set1_epi32(255);
    fx = _mm256_sub_epi32(fx, n128);
    fy = _mm256_sub_epi32(fy, n128);
    __m256i x0 = _mm256_srai_epi32(fx, 8), y0 = _mm256_srai_epi32(fy, 8);
    __m256i xa = wrapLanes(x0, w, u.wrapS), xb = wrapLanes(_mm256_add_epi32(x0, one), w, u.wrapS);
    __m256i r0 = _mm256_add_epi32(off, _mm256_mullo_epi32(wrapLanes(y0, h, u.wrapT), w));
    __m256i r1 = _mm256_add_epi32(
        off, _mm256_mullo_epi32(wrapLanes(_mm256_add_epi32(y0, one), h, u.wrapT), w));
    const bool wide = _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(2), w)) == 0;
    __m256i texel[4];
    gatherCorners(texels, _mm256_sub_epi32(w, _mm256_set1_epi32(2)), wide, r0, r1, xa, xb, texel);
    weighCorners(texel, _mm256_and_si256(fx, low8), _mm256_and_si256(fy, low8), rbOut, gaOut);
}

// sampleStage's level of detail and sampleTexture for eight lanes at a
// time on maps mipFits8 takes; lanes from n on read 0.
template <bool kLinear>
TANDREL_AVX2 void sampleMip8(const float (*cd)[kTevLanes], int n, int lanes, const TexUnit& u,
                             TevBatch& tb) {
    const int* texels = reinterpret_cast<const int*>(u.levels[0].texels);
    const MipLevels8 ml(u);
    const __m256 w = _mm256_set1_ps(static_cast<float>(u.levels[0].width));
    const __m256 h = _mm256_set1_ps(static_cast<float>(u.levels[0].height));
    const uint32_t f = u.minFilter;
    const bool mip = f >= GX_NEAR_MIP_NEAR && f <= GX_LIN_MIP_LIN;
    const bool mipNear = f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR;
    const __m256 zero = _mm256_setzero_ps(), bias = _mm256_set1_ps(u.lodBias);
    const __m256 minLod = _mm256_set1_ps(u.minLod), maxLod = _mm256_set1_ps(u.maxLod);
    const __m256i last = _mm256_set1_epi32(u.numLevels - 1);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    for (int i = 0; i < lanes; i += 8) {
        __m256 ux = _mm256_mul_ps(_mm256_loadu_ps(cd[2] + i), w);
        __m256 uy = _mm256_mul_ps(_mm256_loadu_ps(cd[3] + i), w);
        __m256 vx = _mm256_mul_ps(_mm256_loadu_ps(cd[4] + i), h);
        __m256 vy = _mm256_mul_ps(_mm256_loadu_ps(cd[5] + i), h);
        __m256 lx = _mm256_add_ps(_mm256_mul_ps(ux, ux), _mm256_mul_ps(vx, vx));
        __m256 ly = _mm256_add_ps(_mm256_mul_ps(uy, uy), _mm256_mul_ps(vy, vy));
        // max_ps(a, b) is a > b ? a : b, NaNs included.
        __m256 l = _mm256_mul_ps(_mm256_set1_ps(0.5f), log2Approx8(_mm256_max_ps(lx, ly)));
        l = _mm256_add_ps(l, bias);
        __m256i k = _mm256_setzero_si256(), frac = k;
        if (mip) {
            const __m256i minify = _mm256_castps_si256(_mm256_cmp_ps(l, zero, _CMP_GT_OQ));
            l = _mm256_blendv_ps(l, minLod, _mm256_cmp_ps(l, minLod, _CMP_LT_OQ));
            l = _mm256_blendv_ps(l, maxLod, _mm256_cmp_ps(l, maxLod, _CMP_GT_OQ));
            l = _mm256_blendv_ps(zero, l, _mm256_cmp_ps(l, zero, _CMP_GE_OQ));
            const __m256 top = _mm256_set1_ps(16.0f);
            l = _mm256_blendv_ps(l, top, _mm256_cmp_ps(l, top, _CMP_GT_OQ));
            if (mipNear) {
                k = _mm256_cvttps_epi32(_mm256_add_ps(l, _mm256_set1_ps(0.5f)));
            } else {
                k = _mm256_cvttps_epi32(l);
                frac = _mm256_cvttps_epi32(
                    _mm256_mul_ps(_mm256_sub_ps(l, _mm256_cvtepi32_ps(k)), _mm256_set1_ps(256.0f)));
            }
            const __m256i atLast =
                _mm256_cmpgt_epi32(k, _mm256_sub_epi32(last, _mm256_set1_epi32(1)));
            k = _mm256_and_si256(_mm256_blendv_epi8(k, last, atLast), minify);
            frac = _mm256_and_si256(_mm256_andnot_si256(atLast, frac), minify);
        }
        const __m256 s = _mm256_loadu_ps(cd[0] + i), t = _mm256_loadu_ps(cd[1] + i);
        __m256i rb, ga;
        filterLevels8<kLinear>(texels, ml, u, k, s, t, &rb, &ga);
        if (!_mm256_testz_si256(frac, frac)) {
            // texdetail::lerp towards the next level in sixteen-bit lanes.
            __m256i rb1, ga1;
            __m256i k1 = _mm256_min_epi32(_mm256_add_epi32(k, _mm256_set1_epi32(1)), last);
            filterLevels8<kLinear>(texels, ml, u, k1, s, t, &rb1, &ga1);
            const __m256i fw = _mm256_or_si256(frac, _mm256_slli_epi32(frac, 16));
            const __m256i g = _mm256_sub_epi16(_mm256_set1_epi16(256), fw);
            const __m256i n128 = _mm256_set1_epi16(128);
            rb = _mm256_srli_epi16(
                _mm256_add_epi16(
                    _mm256_add_epi16(_mm256_mullo_epi16(rb, g), _mm256_mullo_epi16(rb1, fw)), n128),
                8);
            ga = _mm256_srli_epi16(
                _mm256_add_epi16(
                    _mm256_add_epi16(_mm256_mullo_epi16(ga, g), _mm256_mullo_epi16(ga1, fw)), n128),
                8);
        }
        store16x8(tb.tex[0] + i, _mm256_and_si256(rb, low16));
        store16x8(tb.tex[1] + i, _mm256_and_si256(ga, low16));
        store16x8(tb.tex[2] + i, _mm256_srli_epi32(rb, 16));
        store16x8(tb.tex[3] + i, _mm256_srli_epi32(ga, 16));
    }
    for (int i = n; i < lanes; ++i)
        for (int c = 0; c < 4; ++c) tb.tex[c][i] = 0;
}
#endif

// Whether every lane's coordinates lie outside 0..1 (a NaN does not).
bool allOutside(const float (*cd)[kTevLanes], int lanes) {
    for (int i = 0; i < lanes; ++i) {
        float u = cd[0][i], v = cd[1][i];
        if (!(u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)) return false;
    }
    return true;
}

void sampleStage(const TevStage& st, const DrawState& ds, const TriSetup& t, Batch& b) {
    int lanes = b.tev.lanes;
    const TexUnit& unit = ds.tex[st.texMap];
    const float(*cd)[kTevLanes] =
        st.texCoord >= 0 && st.texCoord < t.numTex ? b.coord[st.texCoord] : nullptr;
    int mode = ds.texMode[st.texMap];
    // A promised clear border on one level: a batch wholly beyond it
    // reads the border, transparent black, without sampling.
    const bool clearOutside = (ds.ps.clearOutsideMaps >> st.texMap & 1) != 0 &&
                              mode != kTexGeneral && unit.wrapS == GX_CLAMP &&
                              unit.wrapT == GX_CLAMP && cd != nullptr && allOutside(cd, lanes);
    if (!unit.valid || cd == nullptr || clearOutside) {
        for (int c = 0; c < 4; ++c) std::memset(b.tev.tex[c], 0, sizeof(int16_t) * lanes);
        return;
    }
    if (mode == kTexBilinearRepeat) {
        // sampleTexture's bilinear on level 0, both wraps by mask.
        const TexLevel& l = unit.levels[0];
        const uint32_t* texels = l.texels;
#if TANDREL_RASTER_AVX2
        if (s_wideLanes) {
            bilinearRepeat8(cd[0], cd[1], lanes, l, b.tev);
            return;
        }
#endif
        int mw = l.width - 1, mh = l.height - 1, width = l.width;
        F4 wf = splatF(static_cast<float>(l.width)), hf = splatF(static_cast<float>(l.height));
#if defined(__SSE2__)
        // Eight lanes at a time: the corners' addresses and weights in
        // vectors, the texels gathered, then each channel's weighted sum in
        // sixteen-bit lanes (below 65536, as the weights sum to 256).
        int shiftW = __builtin_ctz(static_cast<unsigned>(width));
        const I4 maskW = {mw, mw, mw, mw}, maskH = {mh, mh, mh, mh};
        const I4 low8 = {255, 255, 255, 255};
        for (int i = 0; i < lanes; i += 8) {
            alignas(16) int32_t at[4][8];  // corner indices: (x0,y0) (x1,y0) (x0,y1) (x1,y1)
            alignas(16) int32_t wt[4][8];  // their weights, the same order
            for (int h = 0; h < 8; h += 4) {
                I4 fx4 = fixed8x4(loadF(cd[0] + i + h) * wf) - 128;
                I4 fy4 = fixed8x4(loadF(cd[1] + i + h) * hf) - 128;
                I4 x0 = fx4 >> 8, y0 = fy4 >> 8;
                I4 xa = x0 & maskW, xb = (x0 + 1) & maskW;
                I4 r0 = (y0 & maskH) << shiftW, r1 = ((y0 + 1) & maskH) << shiftW;
                I4 ux = fx4 & low8, uy = fy4 & low8;
                // ux * uy < 65536: the low halves' product is exact.
                I4 prod = I4(_mm_mullo_epi16(__m128i(ux), __m128i(uy)));
                I4 w11 = (prod + 128) >> 8;
                I4 r[4] = {r0 + xa, r0 + xb, r1 + xa, r1 + xb};
                I4 w[4] = {256 - ux - uy + w11, ux - w11, uy - w11, w11};
                for (int c = 0; c < 4; ++c) {
                    std::memcpy(&at[c][h], &r[c], sizeof(I4));
                    std::memcpy(&wt[c][h], &w[c], sizeof(I4));
                }
            }
            __m128i rb = _mm_set1_epi16(128), ga = rb;
            __m128i rbHi = rb, gaHi = rb;
            const __m128i m = _mm_set1_epi32(0x00FF00FF);
            for (int c = 0; c < 4; ++c) {
                // Built in registers: a load of words just stored one at a
                // time would wait for the stores.
                const int32_t* ix = at[c];
                auto t = [&](int k) { return static_cast<int>(texels[ix[k]]); };
                __m128i lo = _mm_setr_epi32(t(0), t(1), t(2), t(3));
                __m128i hi = _mm_setr_epi32(t(4), t(5), t(6), t(7));
                // Each weight in both halves of its word.
                __m128i wl = _mm_load_si128(reinterpret_cast<const __m128i*>(&wt[c][0]));
                __m128i wh = _mm_load_si128(reinterpret_cast<const __m128i*>(&wt[c][4]));
                wl = _mm_or_si128(wl, _mm_slli_epi32(wl, 16));
                wh = _mm_or_si128(wh, _mm_slli_epi32(wh, 16));
                rb = _mm_add_epi16(rb, _mm_mullo_epi16(_mm_and_si128(lo, m), wl));
                ga =
                    _mm_add_epi16(ga, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(lo, 8), m), wl));
                rbHi = _mm_add_epi16(rbHi, _mm_mullo_epi16(_mm_and_si128(hi, m), wh));
                gaHi = _mm_add_epi16(gaHi,
                                     _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(hi, 8), m), wh));
            }
            rb = _mm_srli_epi16(rb, 8);
            ga = _mm_srli_epi16(ga, 8);
            rbHi = _mm_srli_epi16(rbHi, 8);
            gaHi = _mm_srli_epi16(gaHi, 8);
            const __m128i low16 = _mm_set1_epi32(0xFFFF);
            auto put = [&](int ch, __m128i a, __m128i bb, bool odd) {
                __m128i x = odd ? _mm_srli_epi32(a, 16) : _mm_and_si128(a, low16);
                __m128i y = odd ? _mm_srli_epi32(bb, 16) : _mm_and_si128(bb, low16);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(b.tev.tex[ch] + i),
                                 _mm_packs_epi32(x, y));
            };
            put(0, rb, rbHi, false);
            put(1, ga, gaHi, false);
            put(2, rb, rbHi, true);
            put(3, ga, gaHi, true);
        }
#else
        const uint32_t m = 0x00FF00FFu;
        for (int i = 0; i < lanes; i += 4) {
            I4 fx4 = fixed8x4(loadF(cd[0] + i) * wf) - 128;
            I4 fy4 = fixed8x4(loadF(cd[1] + i) * hf) - 128;
            for (int k = 0; k < 4; ++k) {
                int fx = fx4[k], fy = fy4[k];
                int x0 = fx >> 8, y0 = fy >> 8;
                int xa = x0 & mw, xb = (x0 + 1) & mw;
                const uint32_t* r0 = texels + (y0 & mh) * width;
                const uint32_t* r1 = texels + ((y0 + 1) & mh) * width;
                uint32_t ux = static_cast<uint32_t>(fx & 255), uy = static_cast<uint32_t>(fy & 255);
                uint32_t w11 = (ux * uy + 128) >> 8, w10 = ux - w11, w01 = uy - w11;
                uint32_t w00 = 256 - ux - uy + w11;
                uint32_t a = r0[xa], bb = r0[xb], c = r1[xa], d = r1[xb];
                uint32_t rb =
                    (a & m) * w00 + (bb & m) * w10 + (c & m) * w01 + (d & m) * w11 + 0x00800080u;
                uint32_t ga = ((a >> 8) & m) * w00 + ((bb >> 8) & m) * w10 + ((c >> 8) & m) * w01 +
                              ((d >> 8) & m) * w11 + 0x00800080u;
                putTexel(b.tev, i + k, ((rb >> 8) & m) | (ga & ~m));
            }
        }
#endif
        return;
    }
    if (mode != kTexGeneral) {
        // The level of detail picks nothing: level 0 with the one filter.
        const TexLevel& l = unit.levels[0];
        bool linear = mode == kTexLinear;
#if TANDREL_RASTER_AVX2
        if (s_wideLanes && Wrap8::fits(unit.wrapS, l.width) && Wrap8::fits(unit.wrapT, l.height)) {
            if (linear)
                filterWrap8<true>(cd[0], cd[1], lanes, unit, l, b.tev);
            else
                filterWrap8<false>(cd[0], cd[1], lanes, unit, l, b.tev);
            return;
        }
#endif
        for (int i = 0; i < lanes; ++i)
            putTexel(b.tev, i, texdetail::filter(unit, l, cd[0][i], cd[1][i], linear));
        return;
    }
#if TANDREL_RASTER_AVX2
    if (s_wideLanes && (ds.mipWide >> st.texMap & 1) != 0) {
        uint32_t f = unit.minFilter;
        if (f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN)
            sampleMip8<true>(cd, b.n, lanes, unit, b.tev);
        else
            sampleMip8<false>(cd, b.n, lanes, unit, b.tev);
        return;
    }
#endif
    float w = static_cast<float>(unit.levels[0].width),
          h = static_cast<float>(unit.levels[0].height);
    for (int i = 0; i < b.n; ++i) {
        float ux = cd[2][i] * w, uy = cd[3][i] * w, vx = cd[4][i] * h, vy = cd[5][i] * h;
        float lx = ux * ux + vx * vx, ly = uy * uy + vy * vy;
        float lod = 0.5f * log2Approx(lx > ly ? lx : ly);
        putTexel(b.tev, i, sampleTexture(unit, cd[0][i], cd[1][i], lod));
    }
    for (int i = b.n; i < lanes; ++i)
        for (int c = 0; c < 4; ++c) b.tev.tex[c][i] = 0;
}

inline uint32_t blendFactor(uint32_t factor, bool source, const int* s, const int* d, int ch) {
    switch (factor) {
        case GX_BL_ZERO:
            return 0;
        case GX_BL_ONE:
            return 255;
        case GX_BL_SRCCLR:
            return static_cast<uint32_t>(source ? d[ch] : s[ch]);  // DSTCLR as source
        case GX_BL_INVSRCCLR:
            return static_cast<uint32_t>(255 - (source ? d[ch] : s[ch]));
        case GX_BL_SRCALPHA:
            return static_cast<uint32_t>(s[3]);
        case GX_BL_INVSRCALPHA:
            return static_cast<uint32_t>(255 - s[3]);
        case GX_BL_DSTALPHA:
            return static_cast<uint32_t>(d[3]);
        default:
            return static_cast<uint32_t>(255 - d[3]);
    }
}

inline int logicOp(uint32_t op, int s, int d) {
    switch (op) {
        case GX_LO_CLEAR:
            return 0;
        case GX_LO_AND:
            return s & d;
        case GX_LO_REVAND:
            return s & ~d;
        case GX_LO_COPY:
            return s;
        case GX_LO_INVAND:
            return ~s & d;
        case GX_LO_NOOP:
            return d;
        case GX_LO_XOR:
            return s ^ d;
        case GX_LO_OR:
            return s | d;
        case GX_LO_NOR:
            return ~(s | d);
        case GX_LO_EQUIV:
            return ~(s ^ d);
        case GX_LO_INV:
            return ~d;
        case GX_LO_REVOR:
            return s | ~d;
        case GX_LO_INVCOPY:
            return ~s;
        case GX_LO_INVOR:
            return ~s | d;
        case GX_LO_NAND:
            return ~(s & d);
        default:
            return 255;
    }
}

inline bool alphaPasses(const PixelState& ps, uint32_t a) {
    bool a0 = compare(ps.alphaComp0, a, ps.alphaRef0);
    bool a1 = compare(ps.alphaComp1, a, ps.alphaRef1);
    switch (ps.alphaOp) {
        case GX_AOP_AND:
            return a0 && a1;
        case GX_AOP_OR:
            return a0 || a1;
        case GX_AOP_XOR:
            return a0 != a1;
        default:
            return a0 == a1;
    }
}

// Every test and setting after the combiner, one pixel at a time.
void writeGeneral(const DrawState& ds, Batch& b) {
    const PixelState& ps = ds.ps;
    uint32_t* color = efbColorBuffer();
    uint32_t* depth = efbDepthBuffer();
    const int16_t(*out)[kTevLanes] = b.tev.regs[0];
    const FogTables& fog = fogTables();
    for (int i = 0; i < b.n; ++i) {
        int s[4] = {clamp255(out[0][i]), clamp255(out[1][i]), clamp255(out[2][i]),
                    clamp255(out[3][i])};
        if (ds.alphaTest && !alphaPasses(ps, static_cast<uint32_t>(s[3]))) continue;
        int idx = b.idx[i];
        if (ds.lateZ) {
            if (!compare(ps.zFunc, b.z[i], depth[idx])) continue;
            if (ps.zUpdate) depth[idx] = b.z[i];
        }
        if (ds.fogFn) {
            float d = static_cast<float>(b.z[i]) * (1.0f / 16777215.0f);
            float ze = ds.fogOrtho
                           ? ds.fogNear + d * (ds.fogFar - ds.fogNear)
                           : ds.fogNear * ds.fogFar / (ds.fogFar - d * (ds.fogFar - ds.fogNear));
            float ft = (ze - ds.fogStart) * ds.fogInvRange;
            ft = ft < 0.0f ? 0.0f : ft > 1.0f ? 1.0f : ft;
            int f = fog.f[ds.fogFn][static_cast<int>(ft * 256.0f + 0.5f)];
            for (int ch = 0; ch < 3; ++ch)
                s[ch] = (s[ch] * (256 - f) + ds.fogColor[ch] * f + 128) >> 8;
        }
        uint32_t dst = color[idx];
        int d[4] = {static_cast<int>(dst & 255), static_cast<int>((dst >> 8) & 255),
                    static_cast<int>((dst >> 16) & 255), static_cast<int>(dst >> 24)};
        int o[4];
        switch (ps.blendType) {
            case GX_BM_BLEND:
                for (int ch = 0; ch < 4; ++ch) {
                    uint32_t sf = blendFactor(ps.blendSrc, true, s, d, ch);
                    uint32_t df = blendFactor(ps.blendDst, false, s, d, ch);
                    sf += sf >> 7;
                    df += df >> 7;
                    uint32_t v =
                        (static_cast<uint32_t>(s[ch]) * sf + static_cast<uint32_t>(d[ch]) * df) >>
                        8;
                    o[ch] = v > 255 ? 255 : static_cast<int>(v);
                }
                break;
            case GX_BM_SUBTRACT:
                for (int ch = 0; ch < 4; ++ch) o[ch] = d[ch] - s[ch] < 0 ? 0 : d[ch] - s[ch];
                break;
            case GX_BM_LOGIC:
                for (int ch = 0; ch < 4; ++ch) o[ch] = logicOp(ps.logicOp, s[ch], d[ch]) & 255;
                break;
            default:
                for (int ch = 0; ch < 4; ++ch) o[ch] = s[ch];
                break;
        }
        if (ps.dstAlphaEnable) o[3] = ps.dstAlpha;
        if (!ps.colorUpdate) o[0] = d[0], o[1] = d[1], o[2] = d[2];
        if (!ps.alphaUpdate) o[3] = d[3];
        color[idx] =
            efbQuantize(packColor(static_cast<uint32_t>(o[0]), static_cast<uint32_t>(o[1]),
                                  static_cast<uint32_t>(o[2]), static_cast<uint32_t>(o[3])),
                        ds.rgba6);
    }
}

// The common case: no fog, colour written, and either no blending or
// source alpha over the frame buffer; the alpha test and late depth as in
// writeGeneral. The blend factors a + (a >> 7) and their complement sum to
// 256, so two channels fit a word at a time.
void writeFast(const DrawState& ds, Batch& b) {
    const PixelState& ps = ds.ps;
    uint32_t* color = efbColorBuffer();
    uint32_t* depth = efbDepthBuffer();
    const int16_t(*out)[kTevLanes] = b.tev.regs[0];
    const uint32_t m = 0x00FF00FFu;
    uint32_t keep = ps.alphaUpdate ? 0u : 0xFF000000u;
    uint32_t dstAlpha = static_cast<uint32_t>(ps.dstAlpha) << 24;
#if defined(__SSE2__)
    // The clamped channels packed eight pixels at a time: the unsigned
    // saturation is clamp255 of each sixteen-bit channel.
    alignas(16) uint32_t packed[kTevLanes];
    for (int i = 0; i < b.n; i += 8) {
        auto lanes = [&](int ch) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(out[ch] + i));
        };
        __m128i r = lanes(0), g = lanes(1), bl = lanes(2), a = lanes(3);
        __m128i rgLo = _mm_unpacklo_epi16(r, g), rgHi = _mm_unpackhi_epi16(r, g);
        __m128i baLo = _mm_unpacklo_epi16(bl, a), baHi = _mm_unpackhi_epi16(bl, a);
        _mm_store_si128(
            reinterpret_cast<__m128i*>(packed + i),
            _mm_packus_epi16(_mm_unpacklo_epi32(rgLo, baLo), _mm_unpackhi_epi32(rgLo, baLo)));
        _mm_store_si128(
            reinterpret_cast<__m128i*>(packed + i + 4),
            _mm_packus_epi16(_mm_unpacklo_epi32(rgHi, baHi), _mm_unpackhi_epi32(rgHi, baHi)));
    }
#endif
    for (int i = 0; i < b.n; ++i) {
#if defined(__SSE2__)
        uint32_t src = packed[i];
#else
        uint32_t src = packColor(
            static_cast<uint32_t>(clamp255(out[0][i])), static_cast<uint32_t>(clamp255(out[1][i])),
            static_cast<uint32_t>(clamp255(out[2][i])), static_cast<uint32_t>(clamp255(out[3][i])));
#endif
        if (ds.alphaTest && !alphaPasses(ps, src >> 24)) continue;
        int idx = b.idx[i];
        if (ds.lateZ) {
            if (!compare(ps.zFunc, b.z[i], depth[idx])) continue;
            if (ps.zUpdate) depth[idx] = b.z[i];
        }
        uint32_t dst = color[idx];
        uint32_t o = src;
        if (ds.blendAlpha) {
            uint32_t a = src >> 24;
            uint32_t sf = a + (a >> 7), df = 256 - sf;
            uint32_t rb = (((src & m) * sf + (dst & m) * df) >> 8) & m;
            uint32_t ga = (((src >> 8) & m) * sf + ((dst >> 8) & m) * df) & ~m;
            o = rb | ga;
        }
        if (ps.dstAlphaEnable) o = (o & 0x00FFFFFFu) | dstAlpha;
        o = (o & ~keep) | (dst & keep);
        color[idx] = efbQuantize(o, ds.rgba6);
    }
}

#if TANDREL_RASTER_AVX2
// compare on eight lanes, in signed order (callers bias unsigned values).
TANDREL_AVX2 inline __m256i compare8(uint32_t func, __m256i a, __m256i b) {
    const __m256i all = _mm256_set1_epi32(-1);
    switch (func) {
        case GX_NEVER:
            return _mm256_setzero_si256();
        case GX_LESS:
            return _mm256_cmpgt_epi32(b, a);
        case GX_EQUAL:
            return _mm256_cmpeq_epi32(a, b);
        case GX_LEQUAL:
            return _mm256_xor_si256(_mm256_cmpgt_epi32(a, b), all);
        case GX_GREATER:
            return _mm256_cmpgt_epi32(a, b);
        case GX_NEQUAL:
            return _mm256_xor_si256(_mm256_cmpeq_epi32(a, b), all);
        case GX_GEQUAL:
            return _mm256_xor_si256(_mm256_cmpgt_epi32(b, a), all);
        default:
            return all;
    }
}

// Eight pixels' words of a buffer: a row of neighbours (first on) in one
// go, else gathered by their indices; and stored back the same way.
TANDREL_AVX2 inline __m256i loadPixels8(const uint32_t* buf, int first, bool row, __m256i idx) {
    return row ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf + first))
               : _mm256_i32gather_epi32(reinterpret_cast<const int*>(buf), idx, 4);
}
TANDREL_AVX2 inline void storePixels8(uint32_t* buf, const int32_t* idx, int count, bool row,
                                      __m256i v) {
    if (row) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(buf + idx[0]), v);
        return;
    }
    alignas(32) uint32_t put[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(put), v);
    for (int k = 0; k < count; ++k) buf[idx[k]] = put[k];
}

// writeFast eight pixels at a time: the alpha test and late depth as lane
// masks (a triangle's pixels are distinct, so no lane sees another's write),
// and a row of eight neighbours read and written in one go. The blend in
// sixteen-bit lanes is the word arithmetic of writeFast (no lane passes
// 255 * 256).
TANDREL_AVX2 void writeFast8(const DrawState& ds, Batch& b) {
    const PixelState& ps = ds.ps;
    uint32_t* color = efbColorBuffer();
    uint32_t* depth = efbDepthBuffer();
    const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const int16_t(*out)[kTevLanes] = b.tev.regs[0];
    const __m256i m = _mm256_set1_epi32(0x00FF00FF), hiBytes = _mm256_set1_epi32(0xFF00FF00u);
    const __m256i keep = _mm256_set1_epi32(ps.alphaUpdate ? 0 : static_cast<int>(0xFF000000u));
    const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i dstAlpha = _mm256_set1_epi32(static_cast<int>(uint32_t(ps.dstAlpha) << 24));
    const __m256i n256 = _mm256_set1_epi32(0x01000100),
                  step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i q6 = _mm256_set1_epi32(static_cast<int>(0xFCFCFCFCu)),
                  low2 = _mm256_set1_epi32(0x03030303);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int i = 0; i < b.n; i += 8) {
        auto lanes = [&](int ch) TANDREL_AVX2 {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(out[ch] + i));
        };
        __m128i r = lanes(0), g = lanes(1), bl = lanes(2), a = lanes(3);
        __m128i rgLo = _mm_unpacklo_epi16(r, g), rgHi = _mm_unpackhi_epi16(r, g);
        __m128i baLo = _mm_unpacklo_epi16(bl, a), baHi = _mm_unpackhi_epi16(bl, a);
        __m256i src = _mm256_set_m128i(
            _mm_packus_epi16(_mm_unpacklo_epi32(rgHi, baHi), _mm_unpackhi_epi32(rgHi, baHi)),
            _mm_packus_epi16(_mm_unpacklo_epi32(rgLo, baLo), _mm_unpackhi_epi32(rgLo, baLo)));
        const int first = b.idx[i];
        __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.idx + i));
        const bool row =
            i + 8 <= b.n && _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                                idx, _mm256_add_epi32(_mm256_set1_epi32(first), step))) == -1;
        __m256i dst = loadPixels8(color, first, row, idx);
        __m256i pass = _mm256_set1_epi32(-1);
        if (ds.alphaTest) {
            __m256i a8 = _mm256_srli_epi32(src, 24);
            __m256i p0 = compare8(ps.alphaComp0, a8, _mm256_set1_epi32(ps.alphaRef0));
            __m256i p1 = compare8(ps.alphaComp1, a8, _mm256_set1_epi32(ps.alphaRef1));
            switch (ps.alphaOp) {
                case GX_AOP_AND:
                    pass = _mm256_and_si256(p0, p1);
                    break;
                case GX_AOP_OR:
                    pass = _mm256_or_si256(p0, p1);
                    break;
                case GX_AOP_XOR:
                    pass = _mm256_xor_si256(p0, p1);
                    break;
                default:
                    pass = _mm256_cmpeq_epi32(p0, p1);
                    break;
            }
        }
        if (ds.lateZ) {
            __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.z + i));
            __m256i d = loadPixels8(depth, first, row, idx);
            pass = _mm256_and_si256(
                pass, compare8(ps.zFunc, _mm256_xor_si256(z, bias), _mm256_xor_si256(d, bias)));
            if (ps.zUpdate)
                storePixels8(depth, b.idx + i, b.n - i < 8 ? b.n - i : 8, row,
                             _mm256_blendv_epi8(d, z, pass));
        }
        __m256i o = src;
        if (ds.blendAlpha) {
            __m256i sf = _mm256_srli_epi32(src, 24);
            sf = _mm256_add_epi32(sf, _mm256_srli_epi32(sf, 7));
            sf = _mm256_or_si256(sf, _mm256_slli_epi32(sf, 16));
            __m256i df = _mm256_sub_epi16(n256, sf);
            __m256i rb = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(src, m), sf),
                                 _mm256_mullo_epi16(_mm256_and_si256(dst, m), df)),
                8);
            __m256i ga = _mm256_and_si256(
                _mm256_add_epi16(
                    _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(src, 8), m), sf),
                    _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(dst, 8), m), df)),
                hiBytes);
            o = _mm256_or_si256(rb, ga);
        }
        if (ps.dstAlphaEnable) o = _mm256_or_si256(_mm256_and_si256(o, rgbMask), dstAlpha);
        o = _mm256_or_si256(_mm256_andnot_si256(keep, o), _mm256_and_si256(dst, keep));
        if (ds.rgba6) {
            __m256i q = _mm256_and_si256(o, q6);
            o = _mm256_or_si256(q, _mm256_and_si256(_mm256_srli_epi32(q, 6), low2));
        } else {
            o = _mm256_or_si256(o, opaque);
        }
        if (row) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(color + first),
                                _mm256_blendv_epi8(dst, o, pass));
            continue;
        }
        alignas(32) uint32_t put[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(put), o);
        const int count = b.n - i < 8 ? b.n - i : 8;
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(pass)));
        for (int k = 0; k < count; ++k)
            if (bits & (1u << k)) color[b.idx[i + k]] = put[k];
    }
}
#endif

// Pixels that change only depth (tested and written before): the colour
// stays, kept in the frame buffer's format as a write would keep it.
void writeDepthOnly(const DrawState& ds, Batch& b) {
    uint32_t* color = efbColorBuffer();
    for (int i = 0; i < b.n; ++i) color[b.idx[i]] = efbQuantize(color[b.idx[i]], ds.rgba6);
}

// The combiner stages and the write, after the attributes.
void shadeStages(const DrawState& ds, const TriSetup& t, Batch& b) {
    const PixelState& ps = ds.ps;
#if TANDREL_RASTER_AVX2
    b.tev.wide = s_wideLanes;
#else
    b.tev.wide = false;
#endif
    tevBegin(ps, b.tev, ds.tevRegisters);
    for (int s = 0; s < ps.numStages; ++s) {
        const TevStage& st = ds.stages[s];
        if (st.texMap >= 0) sampleStage(st, ds, t, b);
        tevRunStage(st, b.tev);
    }
#if TANDREL_RASTER_AVX2
    if (ds.fastWrite && s_wideLanes) {
        writeFast8(ds, b);
        return;
    }
#endif
    if (ds.fastWrite)
        writeFast(ds, b);
    else
        writeGeneral(ds, b);
}

#if TANDREL_RASTER_AVX2
TANDREL_AVX2 inline __m256 evalPlane8(const float* p, __m256 fx, __m256 fy) {
    return _mm256_add_ps(
        _mm256_add_ps(_mm256_set1_ps(p[0]), _mm256_mul_ps(_mm256_set1_ps(p[1]), fx)),
        _mm256_mul_ps(_mm256_set1_ps(p[2]), fy));
}

TANDREL_AVX2 inline __m256 select8(__m256 mask, __m256 a, __m256 b) {
    return _mm256_blendv_ps(b, a, mask);
}

// 1/w, the colours and the coordinates of shadeBatch, eight lanes at a time.
TANDREL_AVX2 void shadeAttributes8(const DrawState& ds, const TriSetup& t, Batch& b, int lanes) {
    for (int i = 0; i < lanes; i += 8) {
        __m256 w = evalPlane8(t.plane[0], _mm256_loadu_ps(b.fx + i), _mm256_loadu_ps(b.fy + i));
        const __m256 tiny = _mm256_set1_ps(1e-20f);
        w = select8(_mm256_cmp_ps(w, tiny, _CMP_GT_OQ), w, tiny);
        _mm256_storeu_ps(b.rw + i, _mm256_div_ps(_mm256_set1_ps(1.0f), w));
    }
    int k = 1;
    const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.0f),
                 half = _mm256_set1_ps(0.5f);
    for (int c = 0; c < 2; ++c) {
        for (int ch = 0; ch < 4; ++ch) {
            int16_t* out = b.tev.ras[c][ch];
            if (c >= t.numColors) {
                std::memset(out, 0, sizeof(int16_t) * lanes);
                continue;
            }
            const float* p = t.plane[k++];
            auto lanes8 = [&](int i) TANDREL_AVX2 {
                __m256 v = _mm256_mul_ps(
                    evalPlane8(p, _mm256_loadu_ps(b.fx + i), _mm256_loadu_ps(b.fy + i)),
                    _mm256_loadu_ps(b.rw + i));
                v = select8(_mm256_cmp_ps(v, zero, _CMP_LT_OQ), zero, v);
                v = select8(_mm256_cmp_ps(v, top, _CMP_GT_OQ), top, v);
                return _mm256_cvttps_epi32(_mm256_add_ps(v, half));
            };
            int i = 0;
            for (; i + 16 <= lanes; i += 16) store16x16(out + i, lanes8(i), lanes8(i + 8));
            for (; i < lanes; i += 8) store16x8(out + i, lanes8(i));
        }
    }
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 tiny = _mm256_set1_ps(1e-20f), minusTiny = _mm256_set1_ps(-1e-20f);
    const __m256 one = _mm256_set1_ps(1.0f);
    for (int tc = 0; tc < t.numTex; ++tc) {
        const float* S = t.plane[k++];
        const float* T = t.plane[k++];
        const float* Q = t.plane[k++];
        if (!(ds.coordMask & (1u << tc))) continue;
        bool deriv = (ds.lodCoordMask & (1u << tc)) != 0;
        float(*cd)[kTevLanes] = b.coord[tc];
        for (int i = 0; i < lanes; i += 8) {
            __m256 fx = _mm256_loadu_ps(b.fx + i), fy = _mm256_loadu_ps(b.fy + i);
            __m256 s = evalPlane8(S, fx, fy), tt = evalPlane8(T, fx, fy), q = evalPlane8(Q, fx, fy);
            __m256 big = _mm256_cmp_ps(_mm256_and_ps(q, absMask), tiny, _CMP_GT_OQ);
            q = select8(big, q, select8(_mm256_cmp_ps(q, zero, _CMP_LT_OQ), minusTiny, tiny));
            __m256 rq = _mm256_div_ps(one, q);
            __m256 u = _mm256_mul_ps(s, rq), v = _mm256_mul_ps(tt, rq);
            _mm256_storeu_ps(cd[0] + i, u);
            _mm256_storeu_ps(cd[1] + i, v);
            if (deriv) {
                auto d = [&](float a, __m256 x, float qd) TANDREL_AVX2 {
                    return _mm256_mul_ps(
                        _mm256_sub_ps(_mm256_set1_ps(a), _mm256_mul_ps(x, _mm256_set1_ps(qd))), rq);
                };
                _mm256_storeu_ps(cd[2] + i, d(S[1], u, Q[1]));
                _mm256_storeu_ps(cd[3] + i, d(S[2], u, Q[2]));
                _mm256_storeu_ps(cd[4] + i, d(T[1], v, Q[1]));
                _mm256_storeu_ps(cd[5] + i, d(T[2], v, Q[2]));
            }
        }
    }
}
#endif

void shadeBatch(const DrawState& ds, const TriSetup& t, Batch& b) {
    int n = b.n;
    int lanes = (n + 7) & ~7;
    for (int i = n; i < lanes; ++i) {
        b.x[i] = b.x[n - 1];
        b.y[i] = b.y[n - 1];
        b.idx[i] = b.idx[n - 1];
        b.z[i] = b.z[n - 1];
        b.fx[i] = b.fx[n - 1];
        b.fy[i] = b.fy[n - 1];
    }
    b.tev.lanes = lanes;

#if TANDREL_RASTER_AVX2
    if (s_wideLanes) {
        shadeAttributes8(ds, t, b, lanes);
        shadeStages(ds, t, b);
        return;
    }
#endif
    for (int i = 0; i < lanes; i += 4) {
        F4 w = evalPlane4(t.plane[0], loadF(b.fx + i), loadF(b.fy + i));
        w = selectF(w > splatF(1e-20f), w, splatF(1e-20f));
        storeF(b.rw + i, splatF(1.0f) / w);
    }
    int k = 1;
    for (int c = 0; c < 2; ++c) {
        for (int ch = 0; ch < 4; ++ch) {
            int16_t* out = b.tev.ras[c][ch];
            if (c >= t.numColors) {
                std::memset(out, 0, sizeof(int16_t) * lanes);
                continue;
            }
            const float* p = t.plane[k++];
            for (int i = 0; i < lanes; i += 4) {
                F4 v = evalPlane4(p, loadF(b.fx + i), loadF(b.fy + i)) * loadF(b.rw + i);
                v = selectF(v < splatF(0.0f), splatF(0.0f), v);
                v = selectF(v > splatF(255.0f), splatF(255.0f), v);
                I4 q = __builtin_convertvector(v + splatF(0.5f), I4);
#if defined(__SSE2__)
                // 0..255: the saturating pack is exact.
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                                 _mm_packs_epi32(__m128i(q), __m128i(q)));
#else
                for (int j = 0; j < 4; ++j) out[i + j] = static_cast<int16_t>(q[j]);
#endif
            }
        }
    }
    for (int tc = 0; tc < t.numTex; ++tc) {
        const float* S = t.plane[k++];
        const float* T = t.plane[k++];
        const float* Q = t.plane[k++];
        if (!(ds.coordMask & (1u << tc))) continue;
        bool deriv = (ds.lodCoordMask & (1u << tc)) != 0;
        float(*cd)[kTevLanes] = b.coord[tc];
        for (int i = 0; i < lanes; i += 4) {
            F4 fx = loadF(b.fx + i), fy = loadF(b.fy + i);
            F4 s = evalPlane4(S, fx, fy), tt = evalPlane4(T, fx, fy), q = evalPlane4(Q, fx, fy);
            I4 big =
                (F4)((I4)q & I4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}) > splatF(1e-20f);
            q = selectF(big, q, selectF(q < splatF(0.0f), splatF(-1e-20f), splatF(1e-20f)));
            F4 rq = splatF(1.0f) / q;
            F4 u = s * rq, v = tt * rq;
            storeF(cd[0] + i, u);
            storeF(cd[1] + i, v);
            if (deriv) {
                storeF(cd[2] + i, (splatF(S[1]) - u * splatF(Q[1])) * rq);
                storeF(cd[3] + i, (splatF(S[2]) - u * splatF(Q[2])) * rq);
                storeF(cd[4] + i, (splatF(T[1]) - v * splatF(Q[1])) * rq);
                storeF(cd[5] + i, (splatF(T[2]) - v * splatF(Q[2])) * rq);
            }
        }
    }

    shadeStages(ds, t, b);
}

#if defined(__SSE2__)
// The offsets of the set bits of every byte, for a row's pixels at once.
struct RowLanes {
    alignas(16) int32_t x[256][8];
    uint8_t count[256];  // without a population-count instruction in the baseline
    RowLanes() {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int k = 0; k < 8; ++k)
                if (m & (1 << k)) x[m][n++] = k;
            count[m] = static_cast<uint8_t>(n);
            while (n < 8) x[m][n++] = 0;
        }
    }
};
const RowLanes s_rowLanes;
#endif

#if TANDREL_RASTER_AVX2
// depthTest eight pixels at a time, for every compare function but never:
// a row of eight neighbours reads and writes its depths in one go, and the
// pixels that pass move down in order through the table of bit offsets.
TANDREL_AVX2 int depthTest8(Batch& b, bool update, uint32_t func) {
    uint32_t* depth = efbDepthBuffer();
    const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int m = 0;
    for (int i = 0; i < b.n; i += 8) {
        const int count = b.n - i < 8 ? b.n - i : 8;
        auto load = [&](const void* p) TANDREL_AVX2 {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        };
        __m256i idx = load(b.idx + i), z = load(b.z + i);
        const int first = b.idx[i];
        const bool row =
            count == 8 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                              idx, _mm256_add_epi32(_mm256_set1_epi32(first), step))) == -1;
        __m256i d = loadPixels8(depth, first, row, idx);
        // Unsigned order through the sign bit.
        const __m256i pass = compare8(func, _mm256_xor_si256(z, bias), _mm256_xor_si256(d, bias));
        if (update) storePixels8(depth, b.idx + i, count, row, _mm256_blendv_epi8(d, z, pass));
        const uint32_t bits = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))) &
                              ((1u << count) - 1);
        if (bits == 0xFFu && m == i) {
            m += 8;
            continue;
        }
        const __m256i perm = load(s_rowLanes.x[bits]);
        auto move = [&](void* p) TANDREL_AVX2 {
            __m256i v = _mm256_permutevar8x32_epi32(load(static_cast<int32_t*>(p) + i), perm);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(static_cast<int32_t*>(p) + m), v);
        };
        move(b.x);
        move(b.y);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.idx + m),
                            _mm256_permutevar8x32_epi32(idx, perm));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.z + m),
                            _mm256_permutevar8x32_epi32(z, perm));
        move(b.fx);
        move(b.fy);
        m += s_rowLanes.count[bits];
    }
    return m;
}
#endif

template <class Cmp>
int depthTest(Batch& b, bool update, Cmp cmp) {
    uint32_t* depth = efbDepthBuffer();
    int m = 0;
    for (int i = 0; i < b.n; ++i) {
        uint32_t z = b.z[i];
        int idx = b.idx[i];
        // Without branches: depth passes about as often as it fails. A
        // triangle's pixels are distinct, so the stores of the kept depth
        // change nothing.
        uint32_t d = depth[idx];
        bool pass = cmp(z, d);
        if (update) depth[idx] = pass ? z : d;
        b.x[m] = b.x[i];
        b.y[m] = b.y[i];
        b.idx[m] = idx;
        b.z[m] = z;
        b.fx[m] = b.fx[i];
        b.fy[m] = b.fy[i];
        m += pass;
    }
    return m;
}

// Depth, the early depth test and shading of the gathered pixels.
#if TANDREL_RASTER_AVX2
// The positions, depth and frame-buffer index of processBatch, eight
// pixels at a time (depth four at a time in doubles).
TANDREL_AVX2 void pixelDepth8(const TriSetup& t, Batch& b) {
    const __m256 xr = _mm256_set1_ps(t.xr), yr = _mm256_set1_ps(t.yr), half = _mm256_set1_ps(0.5f);
    const __m256d z0 = _mm256_set1_pd(t.z0), zdx = _mm256_set1_pd(t.zdx),
                  zdy = _mm256_set1_pd(t.zdy);
    const __m256d scale = _mm256_set1_pd(16777215.0), halfD = _mm256_set1_pd(0.5);
    const __m256d zero = _mm256_setzero_pd();
    const __m256i width = _mm256_set1_epi32(kEfbWidth);
    for (int i = 0; i < b.n; i += 8) {
        __m256i x8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.x + i));
        __m256i y8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.y + i));
        __m256 fx = _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(x8), half), xr);
        __m256 fy = _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(y8), half), yr);
        _mm256_storeu_ps(b.fx + i, fx);
        _mm256_storeu_ps(b.fy + i, fy);
        __m128i zi[2];
        for (int h = 0; h < 2; ++h) {
            __m256d dx =
                _mm256_cvtps_pd(h ? _mm256_extractf128_ps(fx, 1) : _mm256_castps256_ps128(fx));
            __m256d dy =
                _mm256_cvtps_pd(h ? _mm256_extractf128_ps(fy, 1) : _mm256_castps256_ps128(fy));
            __m256d z =
                _mm256_add_pd(_mm256_add_pd(z0, _mm256_mul_pd(zdx, dx)), _mm256_mul_pd(zdy, dy));
            __m256d zs = _mm256_add_pd(_mm256_mul_pd(z, scale), halfD);
            zs = _mm256_min_pd(_mm256_max_pd(zs, zero), scale);
            zi[h] = _mm256_cvttpd_epi32(zs);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.z + i), _mm256_set_m128i(zi[1], zi[0]));
        __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(y8, width), x8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.idx + i), idx);
    }
}
#endif

void processBatch(const DrawState& ds, const TriSetup& t, Batch& b) {
    int first = 0;
#if TANDREL_RASTER_AVX2
    if (s_wideLanes) {
        pixelDepth8(t, b);
        first = b.n;
    }
#endif
#if defined(__SSE2__)
    // Four lanes at a time in the same IEEE operations; the clamp to
    // 0..2^24-1 comes before the conversion, which then truncates as the
    // scalar one does (and a NaN becomes 0). The last group may run past the
    // pixels, inside the batch's arrays.
    {
        const F4 xr = splatF(t.xr), yr = splatF(t.yr);
        const __m128d z0 = _mm_set1_pd(t.z0), zdx = _mm_set1_pd(t.zdx), zdy = _mm_set1_pd(t.zdy);
        const __m128d scale = _mm_set1_pd(16777215.0), half = _mm_set1_pd(0.5);
        const __m128d zero = _mm_setzero_pd();
        for (; first < b.n; first += 4) {
            I4 x4, y4;
            std::memcpy(&x4, b.x + first, sizeof(I4));
            std::memcpy(&y4, b.y + first, sizeof(I4));
            F4 fx = __builtin_convertvector(x4, F4) + splatF(0.5f) - xr;
            F4 fy = __builtin_convertvector(y4, F4) + splatF(0.5f) - yr;
            storeF(b.fx + first, fx);
            storeF(b.fy + first, fy);
            __m128 fxs = __m128(fx), fys = __m128(fy);
            __m128i zi[2];
            for (int h = 0; h < 2; ++h) {
                __m128d dx = _mm_cvtps_pd(h ? _mm_movehl_ps(fxs, fxs) : fxs);
                __m128d dy = _mm_cvtps_pd(h ? _mm_movehl_ps(fys, fys) : fys);
                __m128d z = _mm_add_pd(_mm_add_pd(z0, _mm_mul_pd(zdx, dx)), _mm_mul_pd(zdy, dy));
                __m128d zs = _mm_add_pd(_mm_mul_pd(z, scale), half);
                zs = _mm_min_pd(_mm_max_pd(zs, zero), scale);
                zi[h] = _mm_cvttpd_epi32(zs);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(b.z + first),
                             _mm_unpacklo_epi64(zi[0], zi[1]));
            I4 idx = y4 * kEfbWidth + x4;
            std::memcpy(b.idx + first, &idx, sizeof(I4));
        }
    }
#endif
    for (int i = first; i < b.n; ++i) {
        float fx = static_cast<float>(b.x[i]) + 0.5f - t.xr,
              fy = static_cast<float>(b.y[i]) + 0.5f - t.yr;
        double z = t.z0 + t.zdx * static_cast<double>(fx) + t.zdy * static_cast<double>(fy);
        double zs = z * 16777215.0 + 0.5;
        b.z[i] = zs <= 0.0 ? 0u : zs >= 16777215.0 ? 0xFFFFFFu : static_cast<uint32_t>(zs);
        b.fx[i] = fx;
        b.fy[i] = fy;
        b.idx[i] = b.y[i] * kEfbWidth + b.x[i];
    }
#if TANDREL_RASTER_AVX2
    if (ds.earlyZ && s_wideLanes && ds.ps.zFunc != GX_NEVER) {
        b.n = depthTest8(b, ds.ps.zUpdate, ds.ps.zFunc);
    } else
#endif
        if (ds.earlyZ) {
        bool u = ds.ps.zUpdate;
        switch (ds.ps.zFunc) {
            case GX_NEVER:
                b.n = 0;
                break;
            case GX_LESS:
                b.n = depthTest(b, u, [](uint32_t a, uint32_t d) { return a < d; });
                break;
            case GX_EQUAL:
                b.n = depthTest(b, u, [](uint32_t a, uint32_t d) { return a == d; });
                break;
            case GX_LEQUAL:
                b.n = depthTest(b, u, [](uint32_t a, uint32_t d) { return a <= d; });
                break;
            case GX_GREATER:
                b.n = depthTest(b, u, [](uint32_t a, uint32_t d) { return a > d; });
                break;
            case GX_NEQUAL:
                b.n = depthTest(b, u, [](uint32_t a, uint32_t d) { return a != d; });
                break;
            case GX_GEQUAL:
                b.n = depthTest(b, u, [](uint32_t a, uint32_t d) { return a >= d; });
                break;
            default:
                b.n = depthTest(b, u, [](uint32_t, uint32_t) { return true; });
                break;
        }
    }
    if (b.n && ds.depthOnly && !ds.lateZ)
        writeDepthOnly(ds, b);
    else if (b.n)
        shadeBatch(ds, t, b);
    b.n = 0;
}

inline void gatherPixel(const DrawState& ds, const TriSetup& t, Batch& b, int x, int y) {
    int i = b.n++;
    b.x[i] = x;
    b.y[i] = y;
    if (b.n == kTevLanes) processBatch(ds, t, b);
}

#if defined(__SSE2__)

// The covered pixels of a row of a block (mask bit k: pixel bx + k), in
// order. A batch is shaded early rather than split: its pixels do not
// depend on each other.
inline void gatherRow(const DrawState& ds, const TriSetup& t, Batch& b, int bx, int y,
                      uint32_t mask) {
    if (mask == 0) return;
    if (b.n > kTevLanes - 8) processBatch(ds, t, b);
    const __m128i base = _mm_set1_epi32(bx), row = _mm_set1_epi32(y);
    const __m128i* lanes = reinterpret_cast<const __m128i*>(s_rowLanes.x[mask]);
    __m128i* xs = reinterpret_cast<__m128i*>(b.x + b.n);
    __m128i* ys = reinterpret_cast<__m128i*>(b.y + b.n);
    _mm_storeu_si128(xs, _mm_add_epi32(_mm_load_si128(lanes), base));
    _mm_storeu_si128(xs + 1, _mm_add_epi32(_mm_load_si128(lanes + 1), base));
    _mm_storeu_si128(ys, row);
    _mm_storeu_si128(ys + 1, row);
    b.n += s_rowLanes.count[mask];
}
#endif

#if defined(__SSE2__)
// A box at most sixteen pixels wide whose edge values fit 32 bits: each
// row's sixteen pixels at once, without the blocks' set-up. False when the
// values do not fit.
bool drawNarrow(const DrawState& ds, const TriSetup& t, int x0, int y0, int x1, int y1, Batch& b) {
    const int64_t step = kSub;
    const int64_t sx = static_cast<int64_t>(x0) * kSub + kSub / 2;
    const int64_t sy = static_cast<int64_t>(y0) * kSub + kSub / 2;
    const int64_t limit = int64_t(1) << 30;
    I4 lane[3][4], down[3];
    for (int e = 0; e < 3; ++e) {
        // The values at the corners of sixteen columns by the box's rows
        // bound every value between.
        int64_t c = t.ea[e] * sx + t.eb[e] * sy + t.ec[e];
        int64_t dx = t.ea[e] * step * 15, dy = t.eb[e] * step * (y1 - 1 - y0);
        for (int64_t v : {c, c + dx, c + dy, c + dx + dy})
            if (v <= -limit || v >= limit) return false;
        const int32_t sx32 = static_cast<int32_t>(t.ea[e] * step);
        const int32_t sy32 = static_cast<int32_t>(t.eb[e] * step);
        const I4 k4 = {0, 1, 2, 3};
        for (int q = 0; q < 4; ++q) lane[e][q] = static_cast<int32_t>(c) + (k4 + 4 * q) * sx32;
        down[e] = I4{sy32, sy32, sy32, sy32};
    }
    const uint32_t cols = (1u << (x1 - x0)) - 1;
    const uint32_t* depthBuffer = efbDepthBuffer();
    const uint32_t* colorBuffer = efbColorBuffer();
    for (int y = y0; y < y1; ++y) {
        __builtin_prefetch(depthBuffer + y * kEfbWidth + x0, 1);
        __builtin_prefetch(colorBuffer + y * kEfbWidth + x0, 1);
        uint32_t out = 0;
        for (int q = 0; q < 4; ++q) {
            I4 v = lane[0][q] | lane[1][q] | lane[2][q];
            out |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(v)))) << (4 * q);
            if (y + 1 < y1)
                for (int e = 0; e < 3; ++e) lane[e][q] += down[e];
        }
        const uint32_t mask = ~out & cols;
        gatherRow(ds, t, b, x0, y, mask & 255);
        gatherRow(ds, t, b, x0 + 8, y, mask >> 8);
    }
    if (b.n) processBatch(ds, t, b);
    return true;
}
#endif

// n words of v from p, four at a time where the vector unit allows.
inline void fillWords(uint32_t* p, int n, uint32_t v) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(static_cast<int>(v));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), w);
#endif
    for (; i < n; ++i) p[i] = v;
}

// Draws the part of the triangle inside [x0, x1) x [y0, y1).
void drawTriangle(const DrawState& ds, const TriSetup& t, int x0, int y0, int x1, int y1,
                  Batch& b) {
    x0 = std::max(x0, t.x0);
    y0 = std::max(y0, t.y0);
    x1 = std::min(x1, t.x1);
    y1 = std::min(y1, t.y1);
    if (x0 >= x1 || y0 >= y1) return;
    b.n = 0;
#if defined(__SSE2__)
    if (x1 - x0 <= 16 && drawNarrow(ds, t, x0, y0, x1, y1, b)) return;
#endif
    const int64_t step = kSub;
    const uint32_t* depthBuffer = efbDepthBuffer();
    const uint32_t* colorBuffer = efbColorBuffer();
    uint32_t* const zBuffer = efbDepthBuffer();
    const auto zRow = [zBuffer](int y) { return zBuffer + y * kEfbWidth; };
    // A flat triangle that only writes its depth (a depth clear): every
    // pixel of a covered block takes one value, as processBatch would give
    // it, without gathering them.
    const bool fill = ds.depthFill && t.zdx == 0.0 && t.zdy == 0.0;
    uint32_t fillZ = 0;
    if (fill) {
        const double zs = t.z0 * 16777215.0 + 0.5;
        fillZ = zs <= 0.0 ? 0u : zs >= 16777215.0 ? 0xFFFFFFu : static_cast<uint32_t>(zs);
    }
    for (int by = y0 & ~7; by < y1; by += 8) {
        // Full blocks of a depth fill side by side are stored as one run.
        int runX0 = 0, runX1 = 0;
        const int rowY0 = std::max(by, y0), rowY1 = std::min(by + 8, y1);
        const auto storeRun = [&] {
            for (int y = rowY0; y < rowY1; ++y) fillWords(zRow(y) + runX0, runX1 - runX0, fillZ);
            runX0 = runX1 = 0;
        };
        bool entered = false;
        for (int bx = x0 & ~7; bx < x1; bx += 8) {
            // Edge values at the block's corner pixel centres.
            int64_t sx = static_cast<int64_t>(bx) * kSub + kSub / 2;
            int64_t sy = static_cast<int64_t>(by) * kSub + kSub / 2;
            bool outside = false, full = true;
            int64_t e0[3];
            for (int e = 0; e < 3; ++e) {
                int64_t c00 = t.ea[e] * sx + t.eb[e] * sy + t.ec[e];
                int64_t dx = t.ea[e] * 7 * step, dy = t.eb[e] * 7 * step;
                int64_t mn = c00 + std::min<int64_t>(dx, 0) + std::min<int64_t>(dy, 0);
                int64_t mx = c00 + std::max<int64_t>(dx, 0) + std::max<int64_t>(dy, 0);
                if (mx < 0) outside = true;
                if (mn < 0) full = false;
                e0[e] = c00;
            }
            // Each edge keeps an interval of a row's blocks, so their
            // common interval ends at the first block outside past it.
            if (outside) {
                if (entered) break;
                continue;
            }
            entered = true;
            int cx0 = std::max(bx, x0), cx1 = std::min(bx + 8, x1);
            int cy0 = std::max(by, y0), cy1 = std::min(by + 8, y1);
            // The frame buffer is larger than the cache: ask for the block's
            // lines together rather than one miss at a time.
            if (full && fill) {
                // The colour buffer already holds its format's colours (see
                // Efb.h): a draw that writes no colour leaves it as it is.
                if (runX1 != cx0) {
                    if (runX1 > runX0) storeRun();
                    runX0 = cx0;
                }
                runX1 = cx1;
                continue;
            }
            for (int y = cy0; y < cy1; ++y) {
                __builtin_prefetch(depthBuffer + y * kEfbWidth + cx0, 1);
                __builtin_prefetch(colorBuffer + y * kEfbWidth + cx0, 1);
            }
#if defined(__SSE2__)
            const uint32_t cols = ((1u << (cx1 - bx)) - 1) & ~((1u << (cx0 - bx)) - 1);
            if (full) {
                for (int y = cy0; y < cy1; ++y) gatherRow(ds, t, b, bx, y, cols);
                continue;
            }
#else
            if (full) {
                for (int y = cy0; y < cy1; ++y)
                    for (int x = cx0; x < cx1; ++x) gatherPixel(ds, t, b, x, y);
                continue;
            }
#endif
#if defined(__SSE2__)
            // Most blocks' edge values fit 32 bits (the value at the corner
            // and the steps across the block): a row's eight pixels at once.
            bool narrow = true;
            for (int e = 0; e < 3; ++e)
                narrow &= e0[e] > -(int64_t(1) << 30) && e0[e] < (int64_t(1) << 30) &&
                          (std::abs(t.ea[e]) + std::abs(t.eb[e])) * 7 * step < (int64_t(1) << 30);
            if (narrow) {
                const I4 k4 = {0, 1, 2, 3};
                I4 lo[3], hi[3], down[3];
                for (int e = 0; e < 3; ++e) {
                    int32_t sx32 = static_cast<int32_t>(t.ea[e] * step);
                    int32_t sy32 = static_cast<int32_t>(t.eb[e] * step);
                    int32_t row = static_cast<int32_t>(e0[e]) + sy32 * (cy0 - by);
                    lo[e] = row + k4 * sx32;
                    hi[e] = lo[e] + 4 * sx32;
                    down[e] = I4{sy32, sy32, sy32, sy32};
                }
                for (int y = cy0; y < cy1; ++y) {
                    I4 l = lo[0] | lo[1] | lo[2], h = hi[0] | hi[1] | hi[2];
                    uint32_t out =
                        static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(l)))) |
                        static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(h)))) << 4;
                    for (int e = 0; e < 3; ++e) {
                        lo[e] += down[e];
                        hi[e] += down[e];
                    }
                    gatherRow(ds, t, b, bx, y, ~out & cols);
                }
                continue;
            }
#endif
            // A row's coverage as bits, then its covered pixels in order.
            int64_t s0 = t.ea[0] * step, s1 = t.ea[1] * step, s2 = t.ea[2] * step;
            uint32_t rowMask = (1u << (cx1 - cx0)) - 1;
            for (int y = cy0; y < cy1; ++y) {
                int64_t r0 = e0[0] + t.eb[0] * step * (y - by) + s0 * (cx0 - bx);
                int64_t r1 = e0[1] + t.eb[1] * step * (y - by) + s1 * (cx0 - bx);
                int64_t r2 = e0[2] + t.eb[2] * step * (y - by) + s2 * (cx0 - bx);
                uint32_t out = 0;
                for (int k = 0; k < 8; ++k) {
                    out |= static_cast<uint32_t>(static_cast<uint64_t>(r0 | r1 | r2) >> 63) << k;
                    r0 += s0;
                    r1 += s1;
                    r2 += s2;
                }
                uint32_t bits = ~out & rowMask;
                while (bits) {
                    int k = __builtin_ctz(bits);
                    bits &= bits - 1;
                    gatherPixel(ds, t, b, cx0 + k, y);
                }
            }
        }
        if (runX1 > runX0) storeRun();
    }
    if (b.n) processBatch(ds, t, b);
}

// Asks for the frame-buffer lines at the ends of the triangle's first rows
// (the lines between follow on their own).
void prefetchTriangle(const TriSetup& t) {
    const uint32_t* depth = efbDepthBuffer();
    const uint32_t* color = efbColorBuffer();
    int y1 = t.y1 < t.y0 + 16 ? t.y1 : t.y0 + 16;
    for (int y = t.y0; y < y1; ++y) {
        __builtin_prefetch(depth + y * kEfbWidth + t.x0, 1);
        __builtin_prefetch(color + y * kEfbWidth + t.x0, 1);
        __builtin_prefetch(depth + y * kEfbWidth + t.x1 - 1, 1);
        __builtin_prefetch(color + y * kEfbWidth + t.x1 - 1, 1);
    }
}

// The triangles and states of the frame in flight, and the threads. With
// more than one thread the workers draw while triangles still arrive: a
// tile is drawn by one thread at a time, its triangles in order, from
// where the last one stopped up to what has been published.
struct Raster {
    int threads = 0;
    std::vector<DrawState> states;
    std::vector<TriSetup> tris;
    std::vector<uint32_t> bins;  // kTiles x kMaxTris
    int binCount[kTiles] = {};
    // Each on its own cache line: the submitting thread writes published,
    // the drawing ones drawn and held.
    struct alignas(64) TileProgress {
        std::atomic<int> published{0};
        std::atomic<int> drawn{0};
        std::atomic<bool> held{false};
    };
    TileProgress progress[kTiles];
    int numStates = 0, numTris = 0;
    int current = -1;
    int sinceSignal = 0;
    Batch batch;  // the calling thread's
    // One thread draws a triangle when the next one arrives (or at a
    // finish or a change of state), so the frame-buffer lines it touches
    // have been asked for while the next was set up.
    bool pending = false;
    int pendingSlot = 0;

    void drawPending() {
        if (!pending) return;
        pending = false;
        drawTriangle(states[0], tris[pendingSlot], 0, 0, kEfbWidth, kEfbHeight, batch);
    }

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, idle;
    // Bumped when there is new work. Waking a sleeping thread costs a system
    // call, so workers poll for a while before they sleep and the
    // submitting thread only notifies sleepers.
    std::atomic<uint64_t> signal{0};
    std::atomic<int> sleepers{0};
    std::atomic<bool> quit{false};
    int scanning = 0;  // workers looking for work (under the mutex)
    bool flushing = false;
    // A job of independent parts (copies, clears).
    void (*jobFn)(void*, int) = nullptr;
    void* jobCtx = nullptr;
    int jobParts = 0;
    std::atomic<int> jobNext{0};

    void runJob() {
        for (;;) {
            int part = jobNext.fetch_add(1);
            if (part >= jobParts) return;
            jobFn(jobCtx, part);
        }
    }

    void parallel(int parts, void (*fn)(void*, int), void* ctx) {
        flush();
        if (workers.empty() || parts <= 1) {
            for (int i = 0; i < parts; ++i) fn(ctx, i);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobFn = fn;
            jobCtx = ctx;
            jobParts = parts;
            jobNext.store(0);
            signal.fetch_add(1);
        }
        wake.notify_all();
        runJob();
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [&] { return scanning == 0; });
        jobFn = nullptr;
        jobParts = 0;
    }

    ~Raster() { stopWorkers(); }

    // Draws what has been published of the tile unless another thread
    // holds it; true when it drew something.
    bool drainTile(int tile, Batch& b) {
        if (progress[tile].published.load(std::memory_order_acquire) ==
            progress[tile].drawn.load(std::memory_order_relaxed))
            return false;
        if (progress[tile].held.exchange(true, std::memory_order_acquire)) return false;
        bool any = false;
        int tx = (tile % kTilesX) * kTile, ty = (tile / kTilesX) * kTile;
        const uint32_t* bin = &bins[static_cast<size_t>(tile) * kMaxTris];
        for (;;) {
            int end = progress[tile].published.load(std::memory_order_acquire);
            int i = progress[tile].drawn.load(std::memory_order_relaxed);
            if (i == end) break;
            for (; i < end; ++i) {
                const TriSetup& t = tris[bin[i]];
                drawTriangle(states[t.state], t, tx, ty, tx + kTile, ty + kTile, b);
            }
            progress[tile].drawn.store(end, std::memory_order_relaxed);
            any = true;
        }
        progress[tile].held.store(false, std::memory_order_release);
        return any;
    }

    bool drainAll(Batch& b) {
        bool any = false;
        for (int tile = 0; tile < kTiles; ++tile) any |= drainTile(tile, b);
        return any;
    }

    // While triangles arrive a worker draws its own tiles, so their
    // frame-buffer lines stay in its cache; at the end everyone takes any.
    void workerLoop(int id) {
        uint64_t seen = 0;
        Batch b;
        int n = 1;
        for (;;) {
            bool all, job;
            for (int spins = 0; signal.load() == seen && !quit.load(); ++spins) {
                if (spins < 4000) {
                    std::this_thread::yield();
                    continue;
                }
                std::unique_lock<std::mutex> lock(mutex);
                sleepers.fetch_add(1);
                wake.wait(lock, [&] { return quit.load() || signal.load() != seen; });
                sleepers.fetch_sub(1);
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (quit.load()) return;
                seen = signal.load();
                all = flushing;
                job = jobFn != nullptr;
                ++scanning;
                n = static_cast<int>(threads - 1);
            }
            if (job) {
                runJob();
            } else if (all) {
                while (drainAll(b)) {
                }
            } else {
                for (int tile = id; tile < kTiles; tile += n) drainTile(tile, b);
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (--scanning == 0) idle.notify_all();
        }
    }

    void signalWorkers() {
        sinceSignal = 0;
        if (workers.empty()) return;
        signal.fetch_add(1);
        if (sleepers.load() > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            wake.notify_all();
        }
    }

    void stopWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit.store(true);
        }
        wake.notify_all();
        for (std::thread& w : workers) w.join();
        workers.clear();
        quit.store(false);
    }

    void configure(int n) {
        flush();
        stopWorkers();
        threads = n;
        if (n > 1) {
            states.resize(kMaxStates);
            tris.resize(kMaxTris);
            bins.resize(static_cast<size_t>(kTiles) * kMaxTris);
            std::lock_guard<std::mutex> lock(mutex);
            for (int i = 0; i < n - 1; ++i) workers.emplace_back([this, i] { workerLoop(i); });
        } else {
            states.resize(1);
            tris.resize(2);
            bins.clear();
            bins.shrink_to_fit();
        }
        numStates = numTris = 0;
        current = -1;
    }

    void flush() {
        drawPending();
        if (numTris > 0) {
            if (!workers.empty()) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    flushing = true;
                    signal.fetch_add(1);
                }
                wake.notify_all();
            }
            // Help until every tile is drawn to its end, then wait for the
            // workers to stop looking before the counts start again.
            for (;;) {
                drainAll(batch);
                bool done = true;
                for (int tile = 0; tile < kTiles && done; ++tile)
                    done = !progress[tile].held.load(std::memory_order_acquire) &&
                           progress[tile].drawn.load(std::memory_order_relaxed) == binCount[tile];
                if (done) break;
                std::this_thread::yield();
            }
            // Under the lock no worker starts looking until the reset is done.
            std::unique_lock<std::mutex> lock(mutex);
            idle.wait(lock, [&] { return scanning == 0; });
            for (int tile = 0; tile < kTiles; ++tile) {
                binCount[tile] = 0;
                progress[tile].published.store(0, std::memory_order_relaxed);
                progress[tile].drawn.store(0, std::memory_order_relaxed);
            }
            flushing = false;
        }
        numTris = 0;
        numStates = 0;
        current = -1;
    }

    int stateFor() {
        if (current >= 0) {
            DrawState& ds = states[current];
            if (ds.serial == pixelState().serial && sameTextures(ds)) return current;
        }
        if (threads <= 1) {
            drawPending();
            compileState(states[0]);
            return current = 0;
        }
        if (numStates == kMaxStates) flush();
        compileState(states[numStates]);
        return current = numStates++;
    }
};

Raster& raster() {
    static Raster r;
    if (r.threads == 0) {
        r.configure(static_cast<int>(host::rangedSetting("RASTER_THREADS", 1)));
    }
    return r;
}

}  // namespace

int rasterThreads() { return raster().threads; }

void setRasterThreads(int threads) {
    threads = threads < 1 ? 1 : threads > 16 ? 16 : threads;
    Raster& r = raster();
    if (threads != r.threads) r.configure(threads);
}

void rasterParallel(int parts, void (*fn)(void* ctx, int part), void* ctx) {
    raster().parallel(parts, fn, ctx);
}

void rasterTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                    int numColors, int numTexCoords) {
    Raster& r = raster();
    int si = r.stateFor();
    const DrawState& ds = r.states[si];
    if (r.threads <= 1) {
        int slot = r.pending ? r.pendingSlot ^ 1 : r.pendingSlot;
        TriSetup& t = r.tris[slot];
        if (!setupTriangle(a, b, c, numColors, numTexCoords, ds, t)) return;
        if (ds.windowCoord >= 0 && !narrowToWindow(ds, t)) return;
        prefetchTriangle(t);
        r.drawPending();
        r.pending = true;
        r.pendingSlot = slot;
        return;
    }
    if (r.numTris == kMaxTris) {
        r.flush();
        si = r.stateFor();
    }
    TriSetup& t = r.tris[r.numTris];
    if (!setupTriangle(a, b, c, numColors, numTexCoords, r.states[si], t)) return;
    if (r.states[si].windowCoord >= 0 && !narrowToWindow(r.states[si], t)) return;
    t.state = si;
    uint32_t index = static_cast<uint32_t>(r.numTris++);
    for (int ty = t.y0 / kTile; ty <= (t.y1 - 1) / kTile; ++ty)
        for (int tx = t.x0 / kTile; tx <= (t.x1 - 1) / kTile; ++tx) {
            int tile = ty * kTilesX + tx;
            r.bins[static_cast<size_t>(tile) * kMaxTris + r.binCount[tile]] = index;
            r.progress[tile].published.store(++r.binCount[tile], std::memory_order_release);
        }
    if (++r.sinceSignal == 128) r.signalWorkers();
}

bool setRasterWideLanes(bool on) {
    rasterFinish();
#if TANDREL_RASTER_AVX2
    s_wideLanes = on && __builtin_cpu_supports("avx2");
    return s_wideLanes;
#else
    (void)on;
    return false;
#endif
}

void setRasterCoordWindow(int map, float s0, float t0, float s1, float t1) {
    PixelState& ps = pixelState();
    ps.coordWindowOn = map >= 0 && map < int(GX_MAX_TEXMAP);
    ps.coordWindowMap = static_cast<uint8_t>(ps.coordWindowOn ? map : 0);
    ps.coordWindow[0] = s0;
    ps.coordWindow[1] = t0;
    ps.coordWindow[2] = s1;
    ps.coordWindow[3] = t1;
    pixelStateChanged();
}

void clearRasterCoordWindow() {
    PixelState& ps = pixelState();
    if (!ps.coordWindowOn) return;
    ps.coordWindowOn = false;
    pixelStateChanged();
}

void setRasterClearOutsideMaps(uint32_t mask) {
    PixelState& ps = pixelState();
    const uint8_t maps = static_cast<uint8_t>(mask & ((1u << GX_MAX_TEXMAP) - 1));
    if (ps.clearOutsideMaps == maps) return;
    ps.clearOutsideMaps = maps;
    pixelStateChanged();
}

void rasterFinish() {
    Raster& r = raster();
    if (r.threads > 1)
        r.flush();
    else
        r.drawPending();
}

}  // namespace gx
