/*
 * Computes texture coordinates, and for water also colours, on the CPU for geometry that is about
 * to be drawn. Plain and skinned vertices go through calculateReflectionVectors, which writes to a
 * buffer its caller has already placed in dynamicTexCoordBuffer[1]. The two display list routines
 * reserve their own space, publish it through the dynamic buffer pointers and write one entry per
 * list tuple, so the caller has to renumber the list's indices before drawing with them. Results
 * depend on the camera, world, view and parameter matrices held in globals at the time of the
 * call.
 */
#include "elem/rancid/geometry/ReflectionVectors.h"

#include <cmath>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/rancid/geometry/VertexFormats.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/resdata/GameCubeDisplayList.h"

namespace rancid_internals {

namespace {

// Upper limit for the refraction v coordinate of water; there is no lower limit.
constexpr float kMaxRefractionV = 0.93359375f;

// Rows 0 and 1 of the camera matrix serve as its axes and row 3 as the eye position, the
// row-vector layout used throughout.
bent::Vec3f cameraRow(int r) {
    const bent::Mat4f& c = g_cameraMatrix;
    return bent::Vec3f(c.m[r][0], c.m[r][1], c.m[r][2]);
}

// Takes the eye into model space. Directions to the vertices can then be formed from positions as
// stored, without moving each vertex to world space.
bent::Vec3f eyeIn(const bent::Mat4f& world) {
    bent::Mat4f inv = world;
    inv.loadInverseRigid();
    bent::Vec3f e;
    inv.transformPoint(cameraRow(3), &e);
    return e;
}

bent::Vec3f readF32x3(const uint8_t* p) {
    return bent::Vec3f(bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8));
}

// With scale 1/1024 a stored 1536 reads as 1.5.
bent::Vec3f readS16x3(const uint8_t* p, float scale) {
    return bent::Vec3f(bent::loadBES16(p) * scale, bent::loadBES16(p + 2) * scale,
                       bent::loadBES16(p + 4) * scale);
}

bent::Vec3f readS8x3(const uint8_t* p, float scale) {
    return bent::Vec3f(static_cast<int8_t>(p[0]) * scale, static_cast<int8_t>(p[1]) * scale,
                       static_cast<int8_t>(p[2]) * scale);
}

// Element sizes and scales have to match s_posInfo, which tells GX how to read the same arrays:
// 12-byte floats, 6-byte s16 and 3-byte s8, the last two with 10 fraction bits.
bent::Vec3f listPosition(const uint8_t* positions, unsigned index, int format) {
    switch (format) {
        case 1:
            return readS16x3(positions + 6 * index, 1.0f / 1024.0f);
        case 2:
            return readS8x3(positions + 3 * index, 1.0f / 1024.0f);
        default:
            return readF32x3(positions + 12 * index);
    }
}

// r . column c of M over rows 0 to 2.
float column(const bent::Vec3f& r, const bent::Mat4f& m, int c) {
    return r.x * m.m[0][c] + r.y * m.m[1][c] + r.z * m.m[2][c];
}

void store2(uint8_t* out, float s, float t) {
    bent::storeBEF32(out, s);
    bent::storeBEF32(out + 4, t);
}

// The world matrix with the local vertex offset folded into its translation, so that transforming
// p gives the same as g_worldMatrix applied to p + offset. With no rotation, a translation of (10,
// 0, 0) and an offset of (1, 0, 0), row 3 becomes (11, 0, 0).
bent::Mat4f offsetWorld() {
    bent::Mat4f w = g_worldMatrix;
    bent::Vec3f t;
    g_worldMatrix.transformPoint(g_localVertexOffset, &t);
    w.setRow(3, t);
    return w;
}

// Rounds up to an even count: 5 gives 6, 6 stays 6.
uint32_t evenCount(uint32_t n) { return (n + 1) & ~1u; }
uint32_t round32(uint32_t n) { return (n + 31) & ~31u; }

}  // namespace

void calculateReflectionVectors(int count, const void* vertices, int kind, unsigned fractionBits) {
    uint8_t* out = static_cast<uint8_t*>(const_cast<void*>(dynamicTexCoordBuffer[1]));
    if (out == nullptr || vertices == nullptr || count <= 0) return;
    if (kind != 0 && kind != 4) return;
    // Mode 2 carries the reflected direction on into view space; otherwise it ends in world space.
    const bent::Mat4f m =
        g_calcReflectionVector == 2 ? g_worldMatrix * g_viewMatrix : g_worldMatrix;
    const bent::Vec3f eye = eyeIn(g_worldMatrix);
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    // The mask keeps the shift between 0 and 15. With 11 fraction bits the scale is 1/2048.
    const float scale = 1.0f / static_cast<float>(1u << (fractionBits & 15));
    for (int k = 0; k < count; ++k) {
        bent::Vec3f p, n;
        if (kind == 0) {
            p = readF32x3(v + 44 * k);
            // Used as stored, so it has to be of unit length for a true reflection. A zero normal
            // gives r = d, the plain view direction.
            n = readF32x3(v + 44 * k + 12);
        } else {
            p = readS16x3(v + 12 * k, scale);
            n = readS16x3(v + 12 * k + 6, scale);
            // Normalizing cancels the position scale that was applied to the normal as well.
            n.normalize();
        }
        bent::Vec3f d = p - eye;
        d.normalize();
        // Mirrors d about n: d = (0, 0, -1) with n = (0, 0, 1) has dot product -1 and gives (0, 0,
        // 1).
        bent::Vec3f r = d - n * (2.0f * bent::dot(d, n));
        store2(out + 8 * k, column(r, m, 0), column(r, m, 1));
    }
}

bool calculateReflectionVectorsDP(const twig::GameCubeDisplayList* header, const void* list,
                                  uint32_t, int positionFormat) {
    using twig::GameCubeDisplayList;
    uint32_t count = GameCubeDisplayList::listVertexCount(list);
    uint8_t* out = static_cast<uint8_t*>(getOutBuffer(static_cast<int>(evenCount(count) * 8)));
    dynamicTexCoordBuffer[1] = out;
    if (out == nullptr) return false;
    // With the offset inside w, eyeIn yields the eye relative to the stored positions, so the loop
    // adds no offset.
    const bent::Mat4f w = offsetWorld();
    const bent::Mat4f m = g_calcReflectionVector == 2 ? w * g_viewMatrix : w;
    const bent::Vec3f eye = eyeIn(w);
    const uint8_t* tuples = GameCubeDisplayList::listTuples(list);
    const uint8_t* pos =
        static_cast<const uint8_t*>(header->getArray(GameCubeDisplayList::POSITIONS));
    const uint8_t* nrm =
        static_cast<const uint8_t*>(header->getArray(GameCubeDisplayList::NORMALS));
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* t = tuples + GameCubeDisplayList::kTupleBytes * k;
        bent::Vec3f p = listPosition(pos, bent::loadBE16(t), positionFormat);
        // The second halfword of a tuple is the normal index. Components have 6 fraction bits, so
        // 64 reads as 1.0.
        bent::Vec3f n = readS8x3(nrm + 3 * bent::loadBE16(t + 2), 1.0f / 64.0f);
        bent::Vec3f d = p - eye;
        // d is not normalized here. The reflection is linear in d, so its length only scales r and
        // drops out when v is normalized below.
        bent::Vec3f r = d - n * (2.0f * bent::dot(d, n));
        bent::Vec3f v(column(r, m, 0), column(r, m, 1), column(r, m, 2));
        float l2 = v.lengthSquared();
        float k2 = l2 > 0.0f && std::isfinite(l2) ? 1.0f / std::sqrt(l2) : 0.0f;
        store2(out + 8 * k, v.x * k2, v.y * k2);
    }
    return true;
}

bool calculateWaterRefractionReflectionVectorsDP(const twig::GameCubeDisplayList* header,
                                                 const void* list, uint32_t, int positionFormat) {
    using twig::GameCubeDisplayList;
    uint32_t count = GameCubeDisplayList::listVertexCount(list);
    uint32_t n = evenCount(count);
    // Each of the three parts starts on a multiple of 32 bytes within the block. For 5 vertices n
    // is 6: coordinates take 48, rounded to 64, and colours 24, rounded to 32, so tc1 starts at
    // 64, col at 128 and the total is 160.
    uint32_t tcBytes = round32(n * 8), colorBytes = round32(n * 4);
    uint8_t* block =
        static_cast<uint8_t*>(getOutBuffer(static_cast<int>(2 * tcBytes + colorBytes)));
    // Cleared before the check, so a failed reservation leaves no pointer from an earlier draw.
    dynamicTexCoordBuffer[0] = dynamicTexCoordBuffer[1] = dynamicColorBuffer = nullptr;
    if (block == nullptr) return false;
    uint8_t* tc0 = block;
    uint8_t* tc1 = block + tcBytes;
    uint8_t* col = block + 2 * tcBytes;
    dynamicTexCoordBuffer[0] = tc0;
    dynamicTexCoordBuffer[1] = tc1;
    dynamicColorBuffer = col;

    // These two matrices are tables of separate parameters here; single elements are picked out
    // and no vector is transformed by them.
    const float(*R)[4] = g_reflectionMatrix.m;
    const float(*F)[4] = g_refractionMatrix.m;
    const bent::Vec3f e = cameraRow(3), X = cameraRow(0), Y = cameraRow(1);
    const bent::Mat4f clip = g_worldMatrix * g_viewMatrix * g_projectionMatrix;
    const bent::Color4f& refr = g_refractionColor;
    const uint8_t* tuples = GameCubeDisplayList::listTuples(list);
    const uint8_t* pos =
        static_cast<const uint8_t*>(header->getArray(GameCubeDisplayList::POSITIONS));
    const uint8_t* colors =
        static_cast<const uint8_t*>(header->getArray(GameCubeDisplayList::COLORS));
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* t = tuples + GameCubeDisplayList::kTupleBytes * k;
        // The offset is added to the point because both g_worldMatrix and clip are used without
        // it.
        bent::Vec3f p = listPosition(pos, bent::loadBE16(t), positionFormat) + g_localVertexOffset;
        // Vertex alpha from 0 to 1 sets the strength of the effect: at 0 the normal below is
        // exactly (0, 0, 1) and the colour is white.
        float a = colors[4 * bent::loadBE16(t + 4) + 3] / 255.0f;
        bent::Vec3f q;
        g_worldMatrix.transformPoint(p, &q);
        bent::Vec4f c;
        clip.transformPointHomog(p, &c);
        float w = c.w;
        // Keeps the sign, so -1e-9 becomes -1e-6, while 0 becomes +1e-6. The division below then
        // stays finite.
        if (std::fabs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
        float iw = 1.0f / w;
        // A wave over world x and y; R[3][2] shifts its phase and R[1][2] scales the whole sum,
        // shift included.
        float s = std::cos((q.x * R[3][0] + q.y * R[3][1] + R[3][2]) * R[1][2]);
        bent::Vec3f nrm(R[3][0] * s * R[1][1] * a, R[3][1] * s * R[1][1] * a, 1.0f);
        nrm.normalize();
        bent::Vec3f v = q - e;
        v.normalize();
        float d = bent::dot(v, nrm);
        bent::Vec3f r = v - nrm * (2.0f * d);
        // Components of the reflected direction along the camera's own axes, used for both
        // coordinate sets.
        float rx = bent::dot(r, X), ry = bent::dot(r, Y);
        store2(tc1 + 8 * k, R[0][0] * rx + R[2][0], R[0][1] * ry + R[2][1]);
        // The offset is added before scaling, unlike the reflection coordinates above. With offset
        // 1 and scale 0.5, x / w from -1 to 1 maps to 0 to 1. The distortion term is divided by w,
        // so it shrinks with distance.
        float u = (c.x * iw + F[2][0]) * F[0][0] + rx * R[1][0] * iw;
        float vv = (c.y * iw + F[2][1]) * F[0][1] + (ry + F[0][2]) * R[1][1] * iw;
        if (vv > kMaxRefractionV) vv = kMaxRefractionV;
        store2(tc0 + 8 * k, u, vv);
        // With R[0][2] at 1, a view along the normal gives 0 and a grazing one 1; the square of
        // this becomes the alpha.
        float fres = 1.0f - std::fabs(d) * R[0][2];
        // Blends from white towards the refraction colour: a component of 0.5 at strength 0.5
        // gives 0.75.
        GXColor b = rancid::toColorBytes(bent::Color4f(1.0f + (refr.r - 1.0f) * a,
                                                       1.0f + (refr.g - 1.0f) * a,
                                                       1.0f + (refr.b - 1.0f) * a, fres * fres));
        col[4 * k] = b.r, col[4 * k + 1] = b.g, col[4 * k + 2] = b.b, col[4 * k + 3] = b.a;
    }
    return true;
}

}  // namespace rancid_internals
