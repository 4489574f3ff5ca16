/*
 * Collects lines, triangles and quads into one static batch and hands it to renderPrimitive as a
 * single indexed draw. The public overloads differ only in how they supply depth and texture
 * coordinates, and all end in line, triangle or quad. Those call begin first, which may send the
 * old batch, then append vertices and indices numbered from the value begin returned. The batch,
 * its counters and the one shader are shared static state, so setupShader has to come before the
 * shapes it is meant for, and a final flush has to follow the last shape.
 */
#include "elem/rancid/geometry/ImmediateDrawing.h"

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"

namespace rancid {
namespace drawing {

namespace {

// Stride of one batch vertex. renderPrimitive and the vertex format setup use the same 44 bytes as
// a literal, so the three change together.
constexpr int kVertexBytes = 44;  // vertex type 0
constexpr float kScreenDepth = 0.875f;
// Marks an empty batch. It differs from the types passed to begin, so the first shape after a
// flush takes the branch that records its own type.
constexpr uint32_t kPrimNone = 0xFFFFFFFFu;

// Vertices and indices big-endian, as the back end reads them. The normal
// and the second coordinate pair stay zero.
alignas(32) uint8_t s_vertices[kMaxVertices * kVertexBytes];
alignas(32) uint16_t s_indices[kMaxIndices];
int s_vertexCount = 0;
int s_indexCount = 0;
uint32_t s_primType = kPrimNone;

// Constructed on first use and kept for the whole run, so each setupShader call reconfigures the
// same object.
PixelShader& shader() {
    static PixelShader s;
    return s;
}

// Makes room for v vertices and i indices of type t: a full batch or one
// of another type goes out first. Returns the first new vertex's index.
int begin(uint32_t t, int v, int i) {
    // The comparison is strict, so a batch may fill exactly: 50 quads use 200 vertices and 300
    // indices. After 66 triangles (198 vertices) another would need 201, so the 66 go out and the
    // new one starts at index 0.
    if (s_vertexCount + v > kMaxVertices || s_indexCount + i > kMaxIndices || t != s_primType) {
        flush();
        // Has to follow flush, which resets the type to kPrimNone; set earlier, the type would be
        // lost and the batch never drawn.
        s_primType = t;
    }
    return s_vertexCount;
}

// Layout: position at byte 0, normal at 12, colour at 24, first coordinates at 28, second at 36.
// Bytes 12 to 23 and 36 to 43 are not written here and keep the zeros of static storage, so
// reusing a slot needs no clearing. The colour is opaque white.
void putVertex(const bent::Vec3f& p, const bent::Vec2f& t) {
    uint8_t* x = s_vertices + kVertexBytes * s_vertexCount++;
    bent::storeBEF32(x, p.x);
    bent::storeBEF32(x + 4, p.y);
    bent::storeBEF32(x + 8, p.z);
    bent::storeBE32(x + 24, 0xFFFFFFFFu);
    bent::storeBEF32(x + 28, t.x);
    bent::storeBEF32(x + 32, t.y);
}

// Indices stay below kMaxVertices, so the narrowing to 16 bits loses nothing.
void putIndex(int n) { bent::storeBE16(&s_indices[s_indexCount++], static_cast<uint16_t>(n)); }

bent::Vec3f onScreen(const bent::Vec2f& p) { return bent::Vec3f(p.x, p.y, kScreenDepth); }

void line(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
          const bent::Vec2f& t1) {
    // n has to be taken before the vertices are added, because putVertex advances the counter that
    // begin returned.
    int n = begin(twig::PRIM_LINES, 2, 2);
    putVertex(p0, t0);
    putVertex(p1, t1);
    putIndex(n);
    putIndex(n + 1);
}

void triangle(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
              const bent::Vec2f& t1, const bent::Vec3f& p2, const bent::Vec2f& t2) {
    int n = begin(twig::PRIM_TRIANGLES, 3, 3);
    putVertex(p0, t0);
    putVertex(p1, t1);
    putVertex(p2, t2);
    putIndex(n);
    putIndex(n + 1);
    putIndex(n + 2);
}

void quad(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
          const bent::Vec2f& t1, const bent::Vec3f& p2, const bent::Vec2f& t2,
          const bent::Vec3f& p3, const bent::Vec2f& t3) {
    int n = begin(twig::PRIM_TRIANGLES, 4, 6);
    putVertex(p0, t0);
    putVertex(p1, t1);
    putVertex(p2, t2);
    putVertex(p3, t3);
    // Two triangles over four shared vertices: with n = 8 the indices are 8, 9, 10 and 10, 11, 8.
    static const int kCorners[6] = {0, 1, 2, 2, 3, 0};
    for (int c : kCorners) putIndex(n + c);
}

// Default coordinates by argument position: the first two corners get t = 0, the last two of a
// quad t = 1. The rectangle form of drawQuad does not use them and puts t = 0 on its upper edge
// instead.
const bent::Vec2f kT0(0, 0), kT1(1, 0), kT2(1, 1), kT3(0, 1);

}  // namespace

int setupShader(const bent::Color4f& colour, twig::SurfaceResource* texture, float frame,
                unsigned int flags) {
    // Shapes already held belong to the previous settings, so they have to go out before the
    // shared shader changes.
    flush();
    PixelShader& ps = shader();
    ps.goodDefault();
    ps.materialColor = colour;
    ps.useMaterialColor = 1;
    if (flags & 2) {
        ps.blendMode = BLEND_OPAQUE;
        ps.alphaFunc = 0;
    } else {
        ps.blendMode = BLEND_ALPHA;
        ps.alphaFunc = 7;
    }
    ps.alphaRef = 0.1f;
    // Clip is cleared before it is perhaps set again, so the result depends on bit 0 of flags
    // alone and not on what the flags held before.
    uint32_t f = ps.flags & ~(PixelShader::FLAG_LIT | 0xF0u | 0x30000u | PixelShader::FLAG_CLIP);
    f |= PixelShader::FLAG_DEPTH_ALWAYS | PixelShader::FLAG_NO_CULL;
    if (flags & 1) f |= PixelShader::FLAG_CLIP;
    ps.flags = f;
    ps.textureCount = 1;
    // The stage is fetched and filled in even for a null texture; the count of 1 drops back to 0
    // further down in that case.
    PixelShaderStage& s = *ps.setTexture(0, texture, UV_TEX0_B, static_cast<int>(flags & 0xF0000));
    s.colorArg1 = s.alphaArg1 = ARG_TEXTURE;
    s.colorArg2 = s.alphaArg2 = ARG_FACTOR;
    if (texture != nullptr) {
        // With a texture, texel and constant factor are multiplied. Without one the stage passes
        // argument 2 through, so the factor alone gives colour and alpha.
        s.colorOp = s.alphaOp = OP_MODULATE;
    } else {
        ps.textureCount = 0;
        s.colorOp = s.alphaOp = OP_SELECT_ARG2;
    }
    s.frame = frame;
    // Lives until the function returns, so this heap choice covers the whole setShader call and is
    // undone afterwards.
    bent::ScopedCurrentHeap heap(-2);
    return ps.setShader(false);
}

void flush() {
    // The last argument asks for vertices by value, so no GX array is pointed at s_vertices, which
    // the next shape overwrites.
    if (s_vertexCount > 0 && s_indexCount > 0 && s_primType != kPrimNone)
        renderPrimitive(s_indexCount, s_indices, s_vertexCount, s_vertices, twig::VERTEX_VERBOSE,
                        static_cast<twig::PrimType>(s_primType), true);
    // Reset even when nothing was drawn, so the next begin starts at vertex 0 and sets its type
    // anew.
    s_vertexCount = s_indexCount = 0;
    s_primType = kPrimNone;
}

void drawLine(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
              const bent::Vec2f& t1) {
    line(p0, t0, p1, t1);
}
void drawLine(const bent::Vec3f& p0, const bent::Vec3f& p1) { line(p0, kT0, p1, kT1); }
void drawLine(const bent::Vec2f& p0, const bent::Vec2f& t0, const bent::Vec2f& p1,
              const bent::Vec2f& t1) {
    line(onScreen(p0), t0, onScreen(p1), t1);
}
void drawLine(const bent::Vec2f& p0, const bent::Vec2f& p1) {
    line(onScreen(p0), kT0, onScreen(p1), kT1);
}

void drawTriangle(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
                  const bent::Vec2f& t1, const bent::Vec3f& p2, const bent::Vec2f& t2) {
    triangle(p0, t0, p1, t1, p2, t2);
}
void drawTriangle(const bent::Vec3f& p0, const bent::Vec3f& p1, const bent::Vec3f& p2) {
    triangle(p0, kT0, p1, kT1, p2, kT2);
}
void drawTriangle(const bent::Vec2f& p0, const bent::Vec2f& t0, const bent::Vec2f& p1,
                  const bent::Vec2f& t1, const bent::Vec2f& p2, const bent::Vec2f& t2) {
    triangle(onScreen(p0), t0, onScreen(p1), t1, onScreen(p2), t2);
}
void drawTriangle(const bent::Vec2f& p0, const bent::Vec2f& p1, const bent::Vec2f& p2) {
    triangle(onScreen(p0), kT0, onScreen(p1), kT1, onScreen(p2), kT2);
}

void drawQuad(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
              const bent::Vec2f& t1, const bent::Vec3f& p2, const bent::Vec2f& t2,
              const bent::Vec3f& p3, const bent::Vec2f& t3) {
    quad(p0, t0, p1, t1, p2, t2, p3, t3);
}
void drawQuad(const bent::Vec3f& p0, const bent::Vec3f& p1, const bent::Vec3f& p2,
              const bent::Vec3f& p3) {
    quad(p0, kT0, p1, kT1, p2, kT2, p3, kT3);
}
void drawQuad(const bent::Vec2f& p0, const bent::Vec2f& t0, const bent::Vec2f& p1,
              const bent::Vec2f& t1, const bent::Vec2f& p2, const bent::Vec2f& t2,
              const bent::Vec2f& p3, const bent::Vec2f& t3) {
    quad(onScreen(p0), t0, onScreen(p1), t1, onScreen(p2), t2, onScreen(p3), t3);
}
void drawQuad(const bent::Vec2f& p0, const bent::Vec2f& p1, const bent::Vec2f& p2,
              const bent::Vec2f& p3) {
    quad(onScreen(p0), kT0, onScreen(p1), kT1, onScreen(p2), kT2, onScreen(p3), kT3);
}
void drawQuad(float x, float y, float w, float h) { drawQuad(x, y, w, h, 0.0f, 1.0f, 1.0f, 0.0f); }
void drawQuad(float x, float y, float w, float h, float leftU, float rightU, float bottomV,
              float topV) {
    // drawQuad(10, 20, 100, 50) gives corners (10, 20), (110, 20), (110, 70) and (10, 70).
    quad(bent::Vec3f(x, y, kScreenDepth), bent::Vec2f(leftU, bottomV),
         bent::Vec3f(x + w, y, kScreenDepth), bent::Vec2f(rightU, bottomV),
         bent::Vec3f(x + w, y + h, kScreenDepth), bent::Vec2f(rightU, topV),
         bent::Vec3f(x, y + h, kScreenDepth), bent::Vec2f(leftU, topV));
}

}  // namespace drawing
}  // namespace rancid
