#include "elem/mud/render/Portal.h"

#include "elem/bent/core/Die.h"
#include "elem/mud/render/Cell.h"
#include "elem/resdata/LevelResource.h"

namespace mud {

Portal::Portal() { renderPassMask = RENDER_PASS_PORTAL | RENDER_PASS_TRANSPARENT; }

void Portal::init(const twig::PortalData* record, int index, Cell* cells, int cellCount) {
    uint32_t n = record->getVertexCount();
    // The polygon holds 16 corners, and its plane needs three.
    if (n < 3 || n > ClipPolygon::kMaxVertices)
        bent::die("Portal %d has %u vertices; a portal has 3 to 16.", index, n);
    polygon.count = static_cast<int>(n);
    extents.clear();
    for (uint32_t i = 0; i < n; ++i) {
        polygon.vertices[i] = record->getVertex(i);
        extents.addPoint(polygon.vertices[i]);
    }
    polygon.plane.initFromTriangle(polygon.vertices[0], polygon.vertices[1], polygon.vertices[2]);
    bounds = extents;
    flags = record->getFlags() << 4;

    twig::CellID ids[2] = {record->getFrontCell(), record->getBackCell()};
    if (flags & kAntiPortal) {
        for (twig::CellID id : ids) {
            if (id == twig::CellID::INVALID) continue;
            if (id.id >= cellCount)
                bent::die("Anti-portal %d lies in cell %d; the level has %d cells.", index, id.id,
                          cellCount);
            cells[id.id].antiPortals.push_back(this);
        }
    } else {
        for (twig::CellID id : ids) {
            if (id.id >= cellCount)
                bent::die("Portal %d joins cell %d; the level has %d cells.", index, id.id,
                          cellCount);
        }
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
    if ((d0 < 0.0f) == (d1 < 0.0f)) return false;
    float s = d0 / (d0 - d1);
    if (s <= (t != nullptr ? *t : -1.0f)) return false;
    bent::Vec3f p = from + (to - from) * s;
    const bent::Vec3f& n = polygon.plane.normal;
    const bent::Vec3f* a = &polygon.vertices[polygon.count - 1];
    for (int i = 0; i < polygon.count; ++i) {
        const bent::Vec3f& b = polygon.vertices[i];
        if (bent::dot(p - b, bent::cross(b - *a, n)) > 0.0f) return false;
        a = &b;
    }
    *cell = d0 < 0.0f ? frontCell : backCell;
    if (point != nullptr) *point = p;
    if (t != nullptr) *t = s;
    return true;
}

}  // namespace mud
