#pragma once

#include <cstdint>

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/Raster.h"

// The vertex pipeline's state and its stages: vertex descriptors and formats
// (GXVertex.cpp), matrices, projection, viewport, clipping and culling
// (GXTransform.cpp), lighting (GXLighting.cpp), texture coordinate generation
// (GXTexGen.cpp) and display lists (DisplayList.cpp).
namespace gx {

// Receives the triangles that would go to rasterTriangle (tests).
using TriangleSink = void (*)(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                              int numColors, int numTexCoords);
// Null sends triangles to the rasteriser again.
void setTriangleSink(TriangleSink sink);

// Vertices that reach the rasteriser lie within this many viewport half
// extents of the viewport's centre: larger triangles are clipped to the
// guard band in clip space, so their visible part is exact.
constexpr float kGuardBand = 4.0f;

struct AttrFmt {
    uint8_t cnt;   // GXCompCnt
    uint8_t type;  // GXCompType
    uint8_t frac;
    float scale;  // 1 / 2^frac (fixed for normals)
};

struct ChanCtrl {
    bool enable;
    uint8_t ambSrc, matSrc;  // GXColorSrc
    uint8_t lightMask;
    uint8_t diffFn, attnFn;
};

struct HwLight {
    float pos[3];
    float dir[3];  // towards the light for spots, the half-angle for specular
    float a[3], k[3];
    float color[4];  // 0..255
};

struct TexGen {
    uint8_t func;  // GXTexGenType
    uint8_t src;   // GXTexGenSrc
    uint8_t mtx;   // row of matrix memory (GX_IDENTITY = 60)
    bool normalize;
    uint8_t postMtx;  // GXPTTexMtx id
};

struct GeometryState {
    // Vertex descriptor: GXAttrType for GX_VA_PNMTXIDX..GX_VA_TEX7.
    uint8_t desc[GX_VA_TEX7 + 1];
    AttrFmt fmt[GX_MAX_VTXFMT][GX_VA_TEX7 + 1];
    const uint8_t* arrayBase[GX_VA_TEX7 + 1];
    uint32_t arrayStride[GX_VA_TEX7 + 1];

    // Matrix memory: 64 rows of 4 for positions and texture matrices, ten
    // 3x3 normal matrices (by position matrix id / 3), 64 rows of 4 for the
    // post-transform matrices (id - 64).
    float posMem[64][4];
    float nrmMem[10][3][3];
    float postMem[64][4];
    uint32_t currentPosMtx;  // row of the current position matrix
    bool texIdentity;        // GX_IDENTITY's rows still hold the identity
    bool postIdentity;       // GX_PTIDENTITY's rows still hold the identity

    uint32_t projType;
    float proj[6];
    float vpLeft, vpTop, vpWidth, vpHeight, vpNear, vpFar;
    uint32_t cullMode;
    uint32_t clipMode;
    uint8_t lineWidth, pointSize;  // sixths of a pixel

    uint8_t numChans;
    ChanCtrl chan[4];      // COLOR0, COLOR1, ALPHA0, ALPHA1
    float matColor[2][4];  // 0..255
    float ambColor[2][4];
    HwLight light[8];

    uint8_t numTexGens;
    TexGen texGen[8];
};

// Records a call without arguments (an empty list would hand the log a
// null pointer).
inline void logCallNoArgs(const char* name) {
    static const uint32_t kNone = 0;
    logCall(name, &kNone, 0);
}

extern GeometryState g_geometry;
inline GeometryState& geo() { return g_geometry; }

// A fast 64-bit digest of vertex bytes; the frame hash takes the digest.
// Inline: it runs once a vertex.
inline uint64_t digestBytes(uint64_t h, const uint8_t* p, uint32_t bytes) {
    constexpr uint64_t kMul = 0xFF51AFD7ED558CCDull;
    constexpr uint64_t kMul2 = 0xC4CEB9FE1A85EC53ull;
    // Two chains side by side: a vertex's words need not wait on each other.
    uint64_t h2 = h ^ kMul2;
    uint32_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        uint64_t w, w2;
        __builtin_memcpy(&w, p + i, 8);
        __builtin_memcpy(&w2, p + i + 8, 8);
        h = (h ^ w) * kMul;
        h2 = (h2 ^ w2) * kMul2;
        h ^= h >> 29;
        h2 ^= h2 >> 31;
    }
    uint64_t w = bytes;
    if (i + 8 <= bytes) {
        uint64_t w8;
        __builtin_memcpy(&w8, p + i, 8);
        h2 = (h2 ^ w8) * kMul2;
        i += 8;
    }
    uint32_t tail = 0;
    if (i + 4 <= bytes) {
        __builtin_memcpy(&tail, p + i, 4);
        w = w << 32 | tail;
        i += 4;
    }
    for (; i < bytes; ++i) w = w << 8 | p[i];
    h = (h ^ w ^ (h2 * kMul)) * kMul;
    return h ^ h >> 32;
}
constexpr uint64_t kDigestSeed = 0x9E3779B97F4A7C15ull;

// Per-vertex work, in the order the pipeline runs it.
struct VertexIn {
    uint8_t pnMtx;
    uint8_t texMtx[8];
    bool hasTexMtx[8];
    float pos[3];
    float nrm[3];
    float binrm[3];
    float tangent[3];
    uint8_t color[2][4];
    float tex[8][2];
};

// A transformed vertex: clip coordinates, which clip planes it is outside
// of, and the rasteriser's vertex (x, y, z, invW valid only when outcode is 0).
struct VertexOut {
    float clip[4];
    uint32_t outcode;
    RasterVertex rv;
};

// Lights one vertex: eye-space position and unit normal in, channel bytes out.
void lightVertex(const VertexIn& in, const float eyePos[3], const float eyeNrm[3],
                 uint8_t out[2][4]);
// Generates the texture coordinates of one vertex.
void genTexCoords(const VertexIn& in, const uint8_t lit[2][4], float out[8][3]);

// Transforms one decoded vertex (matrices, lighting, texgen, viewport).
void transformVertex(const VertexIn& in, VertexOut& out);
// Transforms count (1..kLanes) vertices side by side; each lane's result is
// bit for bit what transformVertex gives (the same operations in the same
// order, per lane).
constexpr int kLanes = 4;
void transformVertices(const VertexIn* in, int count, VertexOut* out);
// Lights count (1..kLanes) vertices as lightVertex does, from eye-space
// positions and unit normals by component and lane.
void lightVertices(const VertexIn* in, int count, const float eyePos[3][kLanes],
                   const float eyeNrm[3][kLanes], VertexOut* out);
// Clips, culls and sends on one triangle / line / point.
void drawTriangle(const VertexOut& a, const VertexOut& b, const VertexOut& c);
void drawLine(const VertexOut& a, const VertexOut& b);
void drawPoint(const VertexOut& a);

// Size of one vertex in bytes for a vertex format with the current
// descriptor; feeds big-endian vertex bytes to the primitive being drawn.
uint32_t vertexSize(uint32_t fmt);
void beginPrimitive(uint32_t type, uint32_t fmt, uint32_t numVerts);
void vertexBytes(const uint8_t* data, uint32_t bytes);
void endPrimitive();
// Immediate and display-list vertices wait in a small batch so that they
// transform kLanes at a time; their triangles follow in the order given.
// Every recorded call, the end of a primitive and a list's end draw what
// waits first, so state changes never reach a waiting vertex.
extern int g_verticesWaiting;
void drawWaitingVertices();
inline void flushVertices() {
    if (g_verticesWaiting) drawWaitingVertices();
}
// Forgets transformed vertices kept for reuse (arrays or state may change).
void invalidateVertexCache();

}  // namespace gx
