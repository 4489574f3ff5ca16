/*
 * Turns a level record into a convex polygon that joins two cells or hides what lies behind it,
 * tests segments against that polygon, and draws it as a fan in one flat colour. init must run
 * first: it fills the polygon, the plane and the big-endian fan buffers that the crossing test and
 * the draw read. It also enters the portal in its cells' lists by pointer, so the object must then
 * stay at its address. The draw takes its fade from eyeDistance, which must be current before the
 * pass.
 */
#include "elem/mud/render/Portal.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/render/Cell.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/LevelResource.h"

namespace mud {

namespace {

constexpr unsigned kVertexBytes = 44;

void storeFanVertex(uint8_t* v, const bent::Vec3f& p) {
    std::memset(v, 0, kVertexBytes);
    bent::storeBEF32(v, p.x);
    bent::storeBEF32(v + 4, p.y);
    bent::storeBEF32(v + 8, p.z);
    // Normal along +z, vertex colour white.
    bent::storeBEF32(v + 20, 1.0f);
    std::memset(v + 24, 0xFF, 4);
}

}  // namespace

Portal::Portal() { renderPassMask = RENDER_PASS_PORTAL | RENDER_PASS_TRANSPARENT; }

void Portal::init(const twig::PortalData* record, int index, Cell* cells, int cellCount) {
    // Loaded levels were checked already; a level built otherwise is too.
    const char* fault = record->findFault(static_cast<uint32_t>(cellCount), unsigned(index));
    // Must come before the loops below: the vertex count and the cell IDs index arrays there
    // without a further test.
    if (fault != nullptr) bent::die("Bad level: %s.", fault);
    uint32_t n = record->getVertexCount();
    polygon.count = static_cast<int>(n);
    extents.clear();
    for (uint32_t i = 0; i < n; ++i) {
        polygon.vertices[i] = record->getVertex(i);
        extents.addPoint(polygon.vertices[i]);
        storeFanVertex(fanVertices + kVertexBytes * i, polygon.vertices[i]);
        bent::storeBE16(reinterpret_cast<uint8_t*>(&fanIndices[i]), static_cast<uint16_t>(i));
    }
    polygon.plane.initFromTriangle(polygon.vertices[0], polygon.vertices[1], polygon.vertices[2]);
    bounds = extents;
    // Record bit 0x8 becomes kAntiPortal (0x80), and the low four bits are left clear for state
    // such as kOnPath.
    flags = record->getFlags() << 4;

    twig::CellID ids[2] = {record->getFrontCell(), record->getBackCell()};
    if (flags & kAntiPortal) {
        for (twig::CellID id : ids)
            if (id != twig::CellID::INVALID) cells[id.id].antiPortals.push_back(this);
    } else {
        frontCell = &cells[ids[0].id];
        backCell = &cells[ids[1].id];
        frontCell->portals.push_back(this);
        backCell->portals.push_back(this);
    }
    color = bent::Color4f(record->getColor(0), record->getColor(1), record->getColor(2),
                          record->getColor(3));
    nearFade = record->getNearFade();
    farFade = record->getFarFade();
}

bool Portal::checkLineCross(const bent::Vec3f& from, const bent::Vec3f& to, Cell** cell,
                            bent::Vec3f* point, float* t) const {
    float d0 = polygon.plane.distance(from);
    float d1 = polygon.plane.distance(to);
    // A distance of exactly 0 counts as the positive side. Past this test d0 and d1 have different
    // signs, so the divisor below is not zero: d0 = 2 and d1 = -6 give s = 2 / 8 = 0.25.
    if ((d0 < 0.0f) == (d1 < 0.0f)) return false;
    float s = d0 / (d0 - d1);
    // s lies in 0..1, so the default of -1 refuses nothing. A caller that passes back the last *t
    // gets a crossing strictly farther along.
    if (s <= (t != nullptr ? *t : -1.0f)) return false;
    bent::Vec3f p = from + (to - from) * s;
    const bent::Vec3f& n = polygon.plane.normal;
    const bent::Vec3f* a = &polygon.vertices[polygon.count - 1];
    for (int i = 0; i < polygon.count; ++i) {
        const bent::Vec3f& b = polygon.vertices[i];
        // The cross product lies in the plane at right angles to the edge, so a positive value
        // puts p beyond that edge. A point exactly on an edge gives 0 and is accepted.
        if (bent::dot(p - b, bent::cross(b - *a, n)) > 0.0f) return false;
        a = &b;
    }
    *cell = d0 < 0.0f ? frontCell : backCell;
    if (point != nullptr) *point = p;
    if (t != nullptr) *t = s;
    return true;
}

void Portal::renderSelf(int) {
    if (color == bent::Color4f::WHITE) return;
    float alpha = 0.3f;
    if (!(flags & kFixedAlpha)) {
        float beyond = eyeDistance - nearFade;
        if (beyond <= 0.0f) return;
        // Levels have far beyond near; otherwise the portal is solid.
        float span = farFade - nearFade;
        // With nearFade 10, farFade 30 and eyeDistance 15, alpha is 5 / 20 = 0.25.
        alpha = span > 0.0f ? beyond / span : 1.0f;
        alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    }
    rancid::setWorldMatrix(bent::Mat4f::identity);
    static rancid::PixelShader ps;
    ps = rancid::PixelShader();
    ps.goodDefault();
    // No texture: the material colour alone.
    ps.textureCount = 0;
    rancid::PixelShaderStage& s = ps.stages[0];
    s.colorArg1 = s.colorArg2 = s.alphaArg1 = s.alphaArg2 = rancid::ARG_FACTOR;
    s.colorOp = s.alphaOp = rancid::OP_SELECT_ARG1;
    ps.materialColor = bent::Color4f(color.r, color.g, color.b, alpha);
    ps.useMaterialColor = 1;
    ps.alphaFunc = 0;
    ps.flags = (ps.flags &
                ~(rancid::PixelShader::FLAG_CULL_FRONT | rancid::PixelShader::FLAG_DEPTH_UPDATE)) |
               rancid::PixelShader::FLAG_NO_CULL;
    bool opaque = alpha >= 1.0f;
    // Depth is written just for a solid portal; a translucent one must not hide what is drawn
    // after it.
    if (opaque) ps.flags |= rancid::PixelShader::FLAG_DEPTH_UPDATE;
    ps.blendMode = opaque ? rancid::BLEND_OPAQUE : rancid::BLEND_ALPHA;
    ps.setShader(false);
    rancid::renderPrimitive(polygon.count, fanIndices, polygon.count, fanVertices,
                            twig::VERTEX_VERBOSE, twig::PRIM_TRIANGLE_FAN, true);
}

}  // namespace mud
