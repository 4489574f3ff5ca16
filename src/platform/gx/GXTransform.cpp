/*
 * Carries vertices from model space to screen triangles. The GX setters at the end store matrices,
 * projection, viewport and modes in the shared state returned by geo(), and the transform
 * functions read that state to give each vertex clip coordinates, an outcode, lit colours and
 * texture coordinates. The draw functions then use the outcodes to accept, reject or clip a
 * primitive, and pass the resulting triangles to emit. State must be set before the vertices it
 * applies to are transformed, and the channel, texgen and cull settings must still hold when they
 * are drawn.
 */
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"
#include "platform/gx/Raster.h"

// Matrices, projection and viewport; clipping in clip space, culling, and
// lines and points widened into triangles.
namespace gx {

namespace {

// Receiver of finished triangles; while it is null, emit sends them to rasterTriangle.
TriangleSink s_sink = nullptr;

// One bit per clip plane that a vertex lies outside of; 0 means fully inside and already
// projected. The plane bits run from 1 to kBehind without gaps because drawLine walks them by
// shifting.
enum : uint32_t {
    kLeft = 1,
    kRight = 2,
    kBottom = 4,
    kTop = 8,
    kNear = 16,
    kFar = 32,
    kBehind = 64,
    kInvalid = 128,  // not finite: never drawn
};
// Smallest w allowed through to the perspective divide, which keeps 1/w positive and no larger
// than about a million.
constexpr float kMinW = 1e-6f;
// Each plane adds at most one vertex to a convex polygon, so a triangle cut by all seven planes
// has at most 3 + 7 = 10 and fits.
constexpr int kMaxClipVerts = 16;

// Tests the sides against w scaled by kGuardBand, not against the viewport edge, and depth against
// -w..0. With clipDepth false the near and far bits stay clear, but kBehind is still tested.
inline uint32_t outcode(const float c[4], bool clipDepth) {
    const float gw = kGuardBand * c[3];
    uint32_t oc =
        static_cast<uint32_t>(c[0] < -gw) * kLeft | static_cast<uint32_t>(c[0] > gw) * kRight |
        static_cast<uint32_t>(c[1] < -gw) * kBottom | static_cast<uint32_t>(c[1] > gw) * kTop |
        static_cast<uint32_t>(c[3] < kMinW) * kBehind;
    if (clipDepth)
        oc |=
            static_cast<uint32_t>(c[2] < -c[3]) * kNear | static_cast<uint32_t>(c[2] > 0.0f) * kFar;
    const float sum = c[0] + c[1] + c[2] + c[3];
    // An infinity or NaN in a coordinate makes sum - sum NaN, which fails the comparison. One test
    // thus covers all four values; it also catches finite values whose sum overflows.
    if (!(sum - sum == 0.0f)) oc |= kInvalid;
    return oc;
}

// Signed distance in clip space, matching the tests in outcode: negative outside, zero or more
// inside. It is linear along an edge, so two distances give the cut position directly. For kFar, z
// = -0.5 gives 0.5.
inline float planeDist(uint32_t plane, const float c[4]) {
    float gw = kGuardBand * c[3];
    switch (plane) {
        case kLeft:
            return c[0] + gw;
        case kRight:
            return gw - c[0];
        case kBottom:
            return c[1] + gw;
        case kTop:
            return gw - c[1];
        case kNear:
            return c[2] + c[3];
        case kFar:
            return -c[2];
        default:
            return c[3] - kMinW;
    }
}

// A cut point lies on its plane exactly, whatever the rounding of the cut.
inline void snapToPlane(uint32_t plane, float c[4]) {
    switch (plane) {
        case kLeft:
            c[0] = -kGuardBand * c[3];
            break;
        case kRight:
            c[0] = kGuardBand * c[3];
            break;
        case kBottom:
            c[1] = -kGuardBand * c[3];
            break;
        case kTop:
            c[1] = kGuardBand * c[3];
            break;
        case kNear:
            c[2] = -c[3];
            break;
        case kFar:
            c[2] = 0.0f;
            break;
        default:
            // For kBehind, rounding may leave w just under the limit; raising it keeps the later
            // divide in project within bounds.
            if (c[3] < kMinW) c[3] = kMinW;
            break;
    }
}

// Perspective divide and viewport mapping; w must be at least kMinW. With left 0, width 640, top 0
// and height 480, x/w = 0.5 lands at 320 * 1.5 = 480 and y/w = 0.5 at 240 * 0.5 = 120, as y runs
// downwards. A z/w of -1 maps to vpNear and 0 to vpFar.
inline void project(const float c[4], RasterVertex& rv) {
    const GeometryState& g = geo();
    float iw = 1.0f / c[3];
    float x = g.vpLeft + g.vpWidth * 0.5f * (1.0f + c[0] * iw);
    float y = g.vpTop + g.vpHeight * 0.5f * (1.0f - c[1] * iw);
    float z = g.vpNear + (c[2] * iw + 1.0f) * (g.vpFar - g.vpNear);
    rv.x = x, rv.y = y, rv.z = z, rv.invW = iw;
}

// Twice the signed area. For (0,0), (10,0), (10,10) it is 10 * 10 - 10 * 0 = 100, clockwise with y
// down.
inline float area(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// Clockwise on screen (y down) is front: positive area.
inline bool culled(float a) {
    // Zero area covers no pixels and is dropped whatever the cull mode.
    if (!(a != 0.0f)) return true;
    switch (geo().cullMode) {
        case GX_CULL_FRONT:
            return a > 0.0f;
        case GX_CULL_BACK:
            return a < 0.0f;
        case GX_CULL_ALL:
            return true;
        default:
            return false;
    }
}

// Single exit for triangles, lines and points. It does no culling, so callers that want it must
// test first.
inline void emit(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    const GeometryState& g = geo();
    if (s_sink)
        s_sink(a, b, c, g.numChans, g.numTexGens);
    else
        rasterTriangle(a, b, c, g.numChans, g.numTexGens);
}

// A vertex being clipped: clip coordinates and every attribute, linear in
// clip space.
struct ClipVert {
    // Colours stay on their 0..255 scale as floats, so repeated cuts do not round them each time.
    // Entries past the active channel and texgen counts are left unset and must not be read.
    float clip[4];
    float eyeZ;
    float color[2][4];
    float tex[8][3];
};

void toClip(const VertexOut& v, ClipVert& c, int nc, int nt) {
    std::memcpy(c.clip, v.clip, sizeof c.clip);
    c.eyeZ = v.rv.eyeZ;
    for (int i = 0; i < nc; ++i)
        for (int k = 0; k < 4; ++k) c.color[i][k] = v.rv.color[i][k];
    for (int i = 0; i < nt; ++i)
        for (int k = 0; k < 3; ++k) c.tex[i][k] = v.rv.tex[i][k];
}

// Moves from a (t = 0) towards b (t = 1). Working before the divide by w keeps attributes correct
// in perspective.
void lerp(const ClipVert& a, const ClipVert& b, float t, ClipVert& o, int nc, int nt) {
    for (int k = 0; k < 4; ++k) o.clip[k] = a.clip[k] + (b.clip[k] - a.clip[k]) * t;
    o.eyeZ = a.eyeZ + (b.eyeZ - a.eyeZ) * t;
    for (int i = 0; i < nc; ++i)
        for (int k = 0; k < 4; ++k)
            o.color[i][k] = a.color[i][k] + (b.color[i][k] - a.color[i][k]) * t;
    for (int i = 0; i < nt; ++i)
        for (int k = 0; k < 3; ++k) o.tex[i][k] = a.tex[i][k] + (b.tex[i][k] - a.tex[i][k]) * t;
}

void toRaster(const ClipVert& c, RasterVertex& rv, int nc, int nt) {
    project(c.clip, rv);
    rv.eyeZ = c.eyeZ;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) {
            // Adding 0.5 rounds to nearest, so 127.6 becomes 128. The clamp on the next line comes
            // before the cast because converting an out-of-range float to uint8_t is undefined.
            float v = i < nc ? c.color[i][k] + 0.5f : 0.0f;
            rv.color[i][k] = static_cast<uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
        }
    // Unused sets are written as zero, so the rasteriser vertex is complete although toClip copied
    // just the active ones.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) rv.tex[i][k] = i < nt ? c.tex[i][k] : 0.0f;
}

// Sutherland-Hodgman against each plane in mask; returns the vertex count.
int clipPolygon(ClipVert* in, int n, ClipVert* tmp, uint32_t mask, ClipVert** result, int nc,
                int nt) {
    // Each plane reads src and writes dst, then the two swap. The answer may end up in either
    // buffer, so the caller must use *result and keep both alive.
    ClipVert* src = in;
    ClipVert* dst = tmp;
    // Depth and kBehind come before the sides: when kBehind is in the mask, the side planes, whose
    // position scales with w, then cut vertices whose w is at least kMinW.
    static const uint32_t kOrder[] = {kNear, kFar, kBehind, kLeft, kRight, kBottom, kTop};
    for (uint32_t plane : kOrder) {
        // A plane with no vertex outside needs no work, since cuts between inside points cannot
        // create an outside one.
        if (!(mask & plane)) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVert& a = src[i];
            const ClipVert& b = src[(i + 1) % n];
            float da = planeDist(plane, a.clip);
            float db = planeDist(plane, b.clip);
            // A vertex exactly on the plane counts as inside and is kept.
            if (da >= 0.0f) dst[m++] = a;
            // The edge crosses the plane, so a new vertex is added. With da = 3 and db = -1 the
            // cut is at t = 3 / 4 = 0.75 from a.
            if ((da >= 0.0f) != (db >= 0.0f)) {
                ClipVert& o = dst[m++];
                // Cut from the end inside: the neighbour sharing this edge
                // runs it the other way and must get the same point, or
                // pixels fall between the two.
                if (da >= 0.0f)
                    lerp(a, b, da / (da - db), o, nc, nt);
                else
                    lerp(b, a, db / (db - da), o, nc, nt);
                snapToPlane(plane, o.clip);
            }
        }
        n = m;
        ClipVert* t = src;
        src = dst;
        dst = t;
        // Fewer than three vertices enclose no area; callers treat that count as nothing to draw.
        if (n < 3) break;
    }
    *result = src;
    return n;
}

}  // namespace

// Passing null sends triangles back to rasterTriangle.
void setTriangleSink(TriangleSink sink) { s_sink = sink; }

// Scalar path for one vertex: eye space, clip space, outcode, projection, lighting, then texture
// coordinates. transformVertices must give matching results, so a change here needs the same
// change there.
void transformVertex(const VertexIn& in, VertexOut& out) {
    const GeometryState& g = geo();
    // pnMtx is a row index into the 64-row matrix memory. A matrix takes three rows, so 61 is the
    // last valid start; larger values fall back to row 0.
    uint32_t pn = in.pnMtx <= 61 ? in.pnMtx : 0;
    const float(*m)[4] = &g.posMem[pn];
    // Locals throughout: stores into out could otherwise alias the state.
    const float px = in.pos[0], py = in.pos[1], pz = in.pos[2];
    float e[3];
    for (int r = 0; r < 3; ++r) e[r] = m[r][0] * px + m[r][1] * py + m[r][2] * pz + m[r][3];
    const float* p = g.proj;
    float c[4];
    if (g.projType == GX_PERSPECTIVE) {
        c[0] = p[0] * e[0] + p[1] * e[2];
        c[1] = p[2] * e[1] + p[3] * e[2];
        c[2] = p[4] * e[2] + p[5];
        // The eye looks down negative z, so w is positive for points in front of it.
        c[3] = -e[2];
    } else {
        c[0] = p[0] * e[0] + p[1];
        c[1] = p[2] * e[1] + p[3];
        c[2] = p[4] * e[2] + p[5];
        c[3] = 1.0f;
    }
    uint32_t oc = outcode(c, g.clipMode == GX_CLIP_ENABLE);
    RasterVertex& rv = out.rv;
    // With a nonzero outcode the window position and invW are not written, so the draw functions
    // must check the outcode before reading them.
    if (oc == 0) project(c, rv);
    out.clip[0] = c[0], out.clip[1] = c[1], out.clip[2] = c[2], out.clip[3] = c[3];
    out.outcode = oc;
    rv.eyeZ = e[2];
    int numChans = g.numChans, numTexGens = g.numTexGens;
    if (numChans > 0) {
        float n[3] = {0.0f, 0.0f, 0.0f};
        // Only lights read the normal.
        bool lit = false;
        // Entries i and 2 + i are both checked, and a light mask counts just when its channel is
        // enabled. If none does, the normal stays zero and its transform is skipped.
        for (int i = 0; i < (numChans < 2 ? numChans : 2); ++i)
            lit |= (g.chan[i].enable && g.chan[i].lightMask) ||
                   (g.chan[2 + i].enable && g.chan[2 + i].lightMask);
        if (lit) {
            // Normal matrices are indexed by whole matrix, not by row: position row 6 pairs with
            // slot 2, the slot GXLoadNrmMtxImm fills for id 6.
            const float(*nm)[3] = g.nrmMem[pn / 3];
            const float nx = in.nrm[0], ny = in.nrm[1], nz = in.nrm[2];
            for (int r = 0; r < 3; ++r) n[r] = nm[r][0] * nx + nm[r][1] * ny + nm[r][2] * nz;
            float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            // A zero-length normal is left at zero instead of dividing by zero.
            if (len2 > 0.0f) {
                float il = 1.0f / std::sqrt(len2);
                n[0] *= il, n[1] *= il, n[2] *= il;
            }
        }
        // Lighting must come before genTexCoords, which may read the lit colours as a source.
        lightVertex(in, e, n, rv.color);
    }
    if (numTexGens > 0) genTexCoords(in, rv.color, rv.tex);
}

#if defined(__SSE2__)

namespace {

inline __m128 lanesOf(const float (&v)[kLanes]) { return _mm_loadu_ps(v); }
// Flips the sign bit by XOR with -0.0.
inline __m128 neg(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
// Takes a in lanes where the mask is all ones and b where it is all zeros.
inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Element [r][c] of a row block of matrix memory for each lane.
struct LaneMatrix {
    // One matrix start per lane. When same is set every lane uses the same matrix, and at()
    // broadcasts one element instead of gathering four.
    const float* base[kLanes];
    bool same;
    // stride is the row length: 4 for position matrices, 3 for normal matrices.
    __m128 at(int r, int c, int stride) const {
        if (same) return _mm_set1_ps(base[0][r * stride + c]);
        return _mm_setr_ps(base[0][r * stride + c], base[1][r * stride + c],
                           base[2][r * stride + c], base[3][r * stride + c]);
    }
};

}  // namespace

// Transforms a group of vertices side by side, following the steps of transformVertex. count must
// be from 1 to kLanes, because in[0] is read to fill idle lanes and the result arrays hold kLanes
// entries. The code loads and gathers four floats at a time, so it relies on kLanes being 4.
void transformVertices(const VertexIn* in, int count, VertexOut* out) {
    const GeometryState& g = geo();
    // Lanes past count repeat the first vertex; their results are dropped.
    alignas(16) float px[kLanes], py[kLanes], pz[kLanes];
    uint32_t pn[kLanes];
    LaneMatrix pm, nmx;
    pm.same = true;
    for (int l = 0; l < kLanes; ++l) {
        const VertexIn& v = in[l < count ? l : 0];
        pn[l] = v.pnMtx <= 61 ? v.pnMtx : 0;
        px[l] = v.pos[0], py[l] = v.pos[1], pz[l] = v.pos[2];
        pm.base[l] = g.posMem[pn[l]];
        nmx.base[l] = &g.nrmMem[pn[l] / 3][0][0];
        // Stays true while every lane's row equals that of lane 0.
        pm.same &= pn[l] == pn[0];
    }
    // Equal position rows give equal normal slots, so the one flag serves both matrices.
    nmx.same = pm.same;
    const __m128 X = lanesOf(px), Y = lanesOf(py), Z = lanesOf(pz);
    __m128 e[3];
    for (int r = 0; r < 3; ++r)
        e[r] = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(pm.at(r, 0, 4), X), _mm_mul_ps(pm.at(r, 1, 4), Y)),
                       _mm_mul_ps(pm.at(r, 2, 4), Z)),
            pm.at(r, 3, 4));
    const float* p = g.proj;
    __m128 c[4];
    if (g.projType == GX_PERSPECTIVE) {
        c[0] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p[0]), e[0]), _mm_mul_ps(_mm_set1_ps(p[1]), e[2]));
        c[1] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p[2]), e[1]), _mm_mul_ps(_mm_set1_ps(p[3]), e[2]));
        c[2] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p[4]), e[2]), _mm_set1_ps(p[5]));
        c[3] = neg(e[2]);
    } else {
        c[0] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p[0]), e[0]), _mm_set1_ps(p[1]));
        c[1] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p[2]), e[1]), _mm_set1_ps(p[3]));
        c[2] = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p[4]), e[2]), _mm_set1_ps(p[5]));
        c[3] = _mm_set1_ps(1.0f);
    }
    // Outcodes as in outcode(), one plane bit at a time in each lane.
    const __m128 gw = _mm_mul_ps(_mm_set1_ps(kGuardBand), c[3]);
    const __m128 ngw = neg(gw);
    // A comparison yields all ones or all zeros per lane; the AND turns that into the plane's bit
    // or 0.
    auto bit = [](__m128 mask, uint32_t b) {
        return _mm_and_si128(_mm_castps_si128(mask), _mm_set1_epi32(static_cast<int>(b)));
    };
    __m128i ocv = _mm_or_si128(
        _mm_or_si128(bit(_mm_cmplt_ps(c[0], ngw), kLeft), bit(_mm_cmpgt_ps(c[0], gw), kRight)),
        _mm_or_si128(bit(_mm_cmplt_ps(c[1], ngw), kBottom), bit(_mm_cmpgt_ps(c[1], gw), kTop)));
    ocv = _mm_or_si128(ocv, bit(_mm_cmplt_ps(c[3], _mm_set1_ps(kMinW)), kBehind));
    if (g.clipMode == GX_CLIP_ENABLE)
        ocv = _mm_or_si128(ocv, _mm_or_si128(bit(_mm_cmplt_ps(c[2], neg(c[3])), kNear),
                                             bit(_mm_cmpgt_ps(c[2], _mm_setzero_ps()), kFar)));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(c[0], c[1]), c[2]), c[3]);
    // The not-equal comparison is true for NaN, so lanes with a non-finite coordinate get
    // kInvalid, as in the scalar test.
    ocv = _mm_or_si128(ocv, bit(_mm_cmpneq_ps(_mm_sub_ps(sum, sum), _mm_setzero_ps()), kInvalid));
    alignas(16) uint32_t ocs[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(ocs), ocv);
    // The projection as in project(), kept only where the vertex is inside.
    const __m128 iw = _mm_div_ps(_mm_set1_ps(1.0f), c[3]);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 sx = _mm_add_ps(
        _mm_set1_ps(g.vpLeft),
        _mm_mul_ps(_mm_set1_ps(g.vpWidth * 0.5f), _mm_add_ps(one, _mm_mul_ps(c[0], iw))));
    const __m128 sy = _mm_add_ps(
        _mm_set1_ps(g.vpTop),
        _mm_mul_ps(_mm_set1_ps(g.vpHeight * 0.5f), _mm_sub_ps(one, _mm_mul_ps(c[1], iw))));
    const __m128 sz = _mm_add_ps(
        _mm_set1_ps(g.vpNear),
        _mm_mul_ps(_mm_add_ps(_mm_mul_ps(c[2], iw), one), _mm_set1_ps(g.vpFar - g.vpNear)));
    // Stored by component first, then lane: cl[k][l] is component k of vertex l.
    alignas(16) float cl[4][kLanes], ex[3][kLanes], win[4][kLanes];
    for (int k = 0; k < 4; ++k) _mm_store_ps(cl[k], c[k]);
    for (int k = 0; k < 3; ++k) _mm_store_ps(ex[k], e[k]);
    _mm_store_ps(win[0], sx);
    _mm_store_ps(win[1], sy);
    _mm_store_ps(win[2], sz);
    _mm_store_ps(win[3], iw);
    for (int l = 0; l < count; ++l) {
        VertexOut& o = out[l];
        const uint32_t oc = ocs[l];
        if (oc == 0) {
            o.rv.x = win[0][l], o.rv.y = win[1][l], o.rv.z = win[2][l], o.rv.invW = win[3][l];
        }
        for (int k = 0; k < 4; ++k) o.clip[k] = cl[k][l];
        o.outcode = oc;
        o.rv.eyeZ = ex[2][l];
    }
    const int numChans = g.numChans, numTexGens = g.numTexGens;
    if (numChans > 0) {
        // Starts at zero so that lightVertices gets defined normals when no light reads them.
        alignas(16) float nrm[3][kLanes] = {};
        bool lit = false;
        for (int i = 0; i < (numChans < 2 ? numChans : 2); ++i)
            lit |= (g.chan[i].enable && g.chan[i].lightMask) ||
                   (g.chan[2 + i].enable && g.chan[2 + i].lightMask);
        if (lit) {
            alignas(16) float nx[kLanes], ny[kLanes], nz[kLanes];
            for (int l = 0; l < kLanes; ++l) {
                const VertexIn& v = in[l < count ? l : 0];
                nx[l] = v.nrm[0], ny[l] = v.nrm[1], nz[l] = v.nrm[2];
            }
            const __m128 NX = lanesOf(nx), NY = lanesOf(ny), NZ = lanesOf(nz);
            __m128 n[3];
            for (int r = 0; r < 3; ++r)
                n[r] = _mm_add_ps(
                    _mm_add_ps(_mm_mul_ps(nmx.at(r, 0, 3), NX), _mm_mul_ps(nmx.at(r, 1, 3), NY)),
                    _mm_mul_ps(nmx.at(r, 2, 3), NZ));
            const __m128 len2 = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(n[0], n[0]), _mm_mul_ps(n[1], n[1])), _mm_mul_ps(n[2], n[2]));
            const __m128 positive = _mm_cmpgt_ps(len2, _mm_setzero_ps());
            // A zero-length normal gives an infinite reciprocal here; the select below discards
            // that product and keeps the original zeros.
            const __m128 il = _mm_div_ps(one, _mm_sqrt_ps(len2));
            for (int r = 0; r < 3; ++r)
                _mm_store_ps(nrm[r], select(positive, _mm_mul_ps(n[r], il), n[r]));
        }
        lightVertices(in, count, ex, nrm, out);
    }
    if (numTexGens > 0) {
        // Input coordinates through identities, as genTexCoords' first case,
        // without asking again for each vertex.
        bool passThrough = g.texIdentity && g.postIdentity;
        // Checks the shared texgen state once, and the per-vertex matrix flags for the first
        // vertex alone; the loop below compares the other vertices with it.
        for (int i = 0; i < numTexGens && passThrough; ++i) {
            const TexGen& tg = g.texGen[i];
            passThrough = tg.func == GX_TG_MTX2x4 && tg.src >= GX_TG_TEX0 && tg.src <= GX_TG_TEX7 &&
                          tg.mtx == GX_IDENTITY && !tg.normalize && tg.postMtx == GX_PTIDENTITY &&
                          !in[0].hasTexMtx[i];
        }
        for (int l = 0; l < count; ++l) {
            float(*o)[3] = out[l].rv.tex;
            // A vertex whose eight flag bytes differ from the first one's cannot use the shared
            // answer and takes the general path.
            if (!passThrough || std::memcmp(in[l].hasTexMtx, in[0].hasTexMtx, 8) != 0) {
                genTexCoords(in[l], out[l].rv.color, o);
                continue;
            }
            for (int i = 0; i < numTexGens; ++i) {
                // The index is in range because passThrough required src to lie between GX_TG_TEX0
                // and GX_TG_TEX7.
                const float* t = in[l].tex[g.texGen[i].src - GX_TG_TEX0];
                o[i][0] = t[0], o[i][1] = t[1], o[i][2] = 1.0f;
            }
        }
    }
}

#else

void transformVertices(const VertexIn* in, int count, VertexOut* out) {
    // Without SSE2 each vertex takes the scalar path.
    for (int l = 0; l < count; ++l) transformVertex(in[l], out[l]);
}

#endif

void drawTriangle(const VertexOut& a, const VertexOut& b, const VertexOut& c) {
    // All three are inside, so their stored projections are valid and can be drawn directly.
    if ((a.outcode | b.outcode | c.outcode) == 0) {
        if (!culled(area(a.rv, b.rv, c.rv))) emit(a.rv, b.rv, c.rv);
        return;
    }
    // A bit common to all three means the whole triangle lies beyond one plane. One non-finite
    // vertex is enough to drop it, since no cut could repair the coordinates.
    if ((a.outcode & b.outcode & c.outcode) || ((a.outcode | b.outcode | c.outcode) & kInvalid))
        return;
    const GeometryState& g = geo();
    int nc = g.numChans, nt = g.numTexGens;
    ClipVert bufA[kMaxClipVerts], bufB[kMaxClipVerts];
    toClip(a, bufA[0], nc, nt);
    toClip(b, bufA[1], nc, nt);
    toClip(c, bufA[2], nc, nt);
    ClipVert* poly;
    // The combined outcode names just the planes that at least one vertex is outside of.
    int n = clipPolygon(bufA, 3, bufB, a.outcode | b.outcode | c.outcode, &poly, nc, nt);
    if (n < 3) return;
    RasterVertex rv[kMaxClipVerts];
    for (int i = 0; i < n; ++i) toRaster(poly[i], rv[i], nc, nt);
    // Facing is decided once from the total area of the fan. Testing each piece alone could drop
    // slivers whose tiny area rounds to zero or changes sign, leaving holes.
    float sum = 0.0f;
    for (int i = 1; i + 1 < n; ++i) sum += area(rv[0], rv[i], rv[i + 1]);
    if (culled(sum)) return;
    // Fan around vertex 0: five vertices give (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < n; ++i) emit(rv[0], rv[i], rv[i + 1]);
}

namespace {

// A quad as two front-facing (clockwise) triangles.
void emitQuad(RasterVertex q[4]) {
    // Swapping the second and fourth corners reverses the winding. The cull mode is not consulted,
    // so lines and points are drawn even under GX_CULL_ALL.
    if (area(q[0], q[1], q[2]) < 0.0f) {
        RasterVertex t = q[1];
        q[1] = q[3];
        q[3] = t;
    }
    emit(q[0], q[1], q[2]);
    emit(q[0], q[2], q[3]);
}

}  // namespace

// Clips the segment by narrowing a t range, projects its ends and draws it as a quad.
void drawLine(const VertexOut& a, const VertexOut& b) {
    const GeometryState& g = geo();
    if (g.lineWidth == 0 || (a.outcode & b.outcode) || ((a.outcode | b.outcode) & kInvalid)) return;
    int nc = g.numChans, nt = g.numTexGens;
    // These copies hold a usable position just when the outcode is 0; otherwise both ends are
    // rebuilt below.
    RasterVertex ra = a.rv, rb = b.rv;
    uint32_t mask = a.outcode | b.outcode;
    if (mask) {
        ClipVert ca, cb, oa, ob;
        toClip(a, ca, nc, nt);
        toClip(b, cb, nc, nt);
        float t0 = 0.0f, t1 = 1.0f;
        for (uint32_t plane = 1; plane <= kBehind; plane <<= 1) {
            if (!(mask & plane)) continue;
            float da = planeDist(plane, ca.clip), db = planeDist(plane, cb.clip);
            if (da < 0.0f && db < 0.0f) return;
            // Used just when one end is outside, where the distances differ and the division is
            // defined. With da = -1 and db = 3 the segment enters at t = 0.25, which raises t0; an
            // exit lowers t1.
            float t = da / (da - db);
            if (da < 0.0f && t > t0) t0 = t;
            if (db < 0.0f && t < t1) t1 = t;
        }
        // The entry lies at or past the exit, so no part is inside all planes.
        if (t0 >= t1) return;
        // Both ends are cut from the original segment, so t0 and t1 keep their meaning.
        lerp(ca, cb, t0, oa, nc, nt);
        lerp(ca, cb, t1, ob, nc, nt);
        toRaster(oa, ra, nc, nt);
        toRaster(ob, rb, nc, nt);
    }
    // Widened across its minor axis, as the console draws lines.
    float h = g.lineWidth / 12.0f;
    float dx = rb.x - ra.x, dy = rb.y - ra.y;
    float ox = 0.0f, oy = 0.0f;
    if (std::fabs(dx) >= std::fabs(dy))
        oy = h;
    else
        ox = h;
    // Corners run along one side and back along the other. Each keeps its end's colour and texture
    // coordinates, so attributes do not vary across the width.
    RasterVertex q[4] = {ra, rb, rb, ra};
    q[0].x -= ox, q[0].y -= oy;
    q[1].x -= ox, q[1].y -= oy;
    q[2].x += ox, q[2].y += oy;
    q[3].x += ox, q[3].y += oy;
    emitQuad(q);
}

void drawPoint(const VertexOut& a) {
    const GeometryState& g = geo();
    // A point is not clipped: any outcode bit drops it whole, as it then has no projected
    // position.
    if (g.pointSize == 0 || a.outcode) return;
    // Same unit as lines: pointSize 12 gives a square 2 pixels wide, with the same attributes at
    // all four corners.
    float h = g.pointSize / 12.0f;
    RasterVertex q[4] = {a.rv, a.rv, a.rv, a.rv};
    q[0].x -= h, q[0].y -= h;
    q[1].x += h, q[1].y -= h;
    q[2].x += h, q[2].y += h;
    q[3].x -= h, q[3].y += h;
    emitQuad(q);
}

}  // namespace gx

using namespace gx;

namespace {

// Does no range check; callers make sure the rows fit in the destination.
void loadRows(float (*dst)[4], const Mtx m, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 4; ++k) dst[r][k] = m[r][k];
}

}  // namespace

void GXLoadPosMtxImm(const Mtx mtx, uint32_t id) {
    logCall("GXLoadPosMtxImm", {id});
    // The log entry carries just the id, so the matrix contents are passed on separately. This
    // happens before the range check, so a rejected load is recorded too.
    hashData(mtx, sizeof(Mtx));
    if (id > 61) return;
    loadRows(&geo().posMem[id], mtx, 3);
    // Position and texture matrices share this memory. If the last row written, id + 2, reaches
    // GX_IDENTITY, the rows there may no longer be an identity, and genTexCoords must multiply by
    // them.
    if (id + 3 > GX_IDENTITY) geo().texIdentity = false;
}

void GXLoadNrmMtxImm(const Mtx mtx, uint32_t id) {
    logCall("GXLoadNrmMtxImm", {id});
    hashData(mtx, sizeof(Mtx));
    if (id > 29) return;
    // Ids count in rows of three, so 0, 3 and 6 select slots 0, 1 and 2. Just the left 3x3 part is
    // stored, as a direction takes no translation.
    float(*n)[3] = geo().nrmMem[id / 3];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) n[r][k] = mtx[r][k];
}

void GXLoadTexMtxImm(const Mtx mtx, uint32_t id, GXTexMtxType type) {
    logCall("GXLoadTexMtxImm", {id, type});
    // Every type other than GX_MTX2x4 loads three rows.
    int rows = type == GX_MTX2x4 ? 2 : 3;
    hashData(mtx, sizeof(float) * 4 * rows);
    GeometryState& g = geo();
    // Ids from GX_PTTEXMTX0 up address the separate post-transform memory; lower ids address the
    // rows shared with position matrices. Each side drops a load that would run past its 64 rows
    // and clears its own identity flag when it reaches the identity rows.
    if (id >= GX_PTTEXMTX0) {
        uint32_t r = id - GX_PTTEXMTX0;
        if (r + rows > 64) return;
        loadRows(&g.postMem[r], mtx, rows);
        if (r + rows > GX_PTIDENTITY - GX_PTTEXMTX0) g.postIdentity = false;
    } else {
        if (id + rows > 64) return;
        loadRows(&g.posMem[id], mtx, rows);
        if (id + rows > GX_IDENTITY) g.texIdentity = false;
    }
}

void GXSetCurrentMtx(uint32_t id) {
    logCall("GXSetCurrentMtx", {id});
    // Keeps the same limit as transformVertex: a start row past 61 becomes 0.
    geo().currentPosMtx = id <= 61 ? id : 0;
}

namespace {

// Expects seven floats: the type, where zero means perspective, then the six terms that become
// proj[0] to proj[5].
void setProjection(const float* values) {
    GeometryState& g = geo();
    g.projType = values[0] == 0.0f ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC;
    for (int i = 0; i < 6; ++i) g.proj[i] = values[i + 1];
}

}  // namespace

// Only the six terms GX uses are kept: perspective x' = p0 x + p1 z,
// y' = p2 y + p3 z, w = -z; orthographic x' = p0 x + p1, y' = p2 y + p3,
// w = 1; both z' = p4 z + p5.
void GXSetProjection(const Mtx44 mtx, GXProjectionType type) {
    float v[7];
    // setProjection reads the type back by comparing with 0.0, so this relies on GX_PERSPECTIVE
    // being the zero value.
    v[0] = static_cast<float>(type);
    v[1] = mtx[0][0];
    v[3] = mtx[1][1];
    v[5] = mtx[2][2];
    v[6] = mtx[2][3];
    if (type == GX_PERSPECTIVE) {
        // In perspective the second term of x and y scales with z and sits in column 2; in
        // orthographic it is a constant offset from column 3.
        v[2] = mtx[0][2];
        v[4] = mtx[1][2];
    } else {
        v[2] = mtx[0][3];
        v[4] = mtx[1][3];
    }
    logCall("GXSetProjection", {type, floatBits(v[1]), floatBits(v[2]), floatBits(v[3]),
                                floatBits(v[4]), floatBits(v[5]), floatBits(v[6])});
    setProjection(v);
}

void GXSetProjectionv(const float* values) {
    // The type is reduced to its enum value before logging, so entries have the same layout as
    // those of GXSetProjection.
    uint32_t type = values[0] == 0.0f ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC;
    logCall("GXSetProjectionv",
            {type, floatBits(values[1]), floatBits(values[2]), floatBits(values[3]),
             floatBits(values[4]), floatBits(values[5]), floatBits(values[6])});
    setProjection(values);
}

// Values are stored as given, without clamping. They take effect in project, so vertices already
// transformed keep their old window position.
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ) {
    logCall("GXSetViewport", {floatBits(left), floatBits(top), floatBits(width), floatBits(height),
                              floatBits(nearZ), floatBits(farZ)});
    GeometryState& g = geo();
    g.vpLeft = left;
    g.vpTop = top;
    g.vpWidth = width;
    g.vpHeight = height;
    g.vpNear = nearZ;
    g.vpFar = farZ;
}

void GXSetViewportJitter(float left, float top, float width, float height, float nearZ, float farZ,
                         uint32_t field) {
    // Logged before top is shifted, so the entry shows the caller's value.
    logCall("GXSetViewportJitter", {floatBits(left), floatBits(top), floatBits(width),
                                    floatBits(height), floatBits(nearZ), floatBits(farZ), field});
    // The even field's lines sit half a line higher.
    if (field == 0) top -= 0.5f;
    GeometryState& g = geo();
    g.vpLeft = left;
    g.vpTop = top;
    g.vpWidth = width;
    g.vpHeight = height;
    g.vpNear = nearZ;
    g.vpFar = farZ;
}

void GXSetCullMode(GXCullMode mode) {
    logCall("GXSetCullMode", {mode});
    geo().cullMode = mode;
}

// Governs the near and far tests alone; the side planes and kBehind apply in either mode.
void GXSetClipMode(GXClipMode mode) {
    logCall("GXSetClipMode", {mode});
    geo().clipMode = mode;
}

// texOffsets is logged but not stored, so it does not change how lines are drawn.
void GXSetLineWidth(uint8_t width, uint32_t texOffsets) {
    logCall("GXSetLineWidth", {width, texOffsets});
    geo().lineWidth = width;
}

// As with lines, texOffsets goes no further than the log; a size of 0 makes drawPoint draw
// nothing.
void GXSetPointSize(uint8_t size, uint32_t texOffsets) {
    logCall("GXSetPointSize", {size, texOffsets});
    geo().pointSize = size;
}
