#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Plane4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/render/Renderable.h"

namespace twig {
class PortalData;
}

namespace mud {

class Cell;

// A planar convex polygon, with its plane.
struct ClipPolygon {
    static constexpr int kMaxVertices = 16;

    int count = 0;
    bent::Vec3f vertices[kMaxVertices];
    bent::Plane4f plane;
};

// A polygon through which one cell sees the next; the front cell lies on
// the positive side of its plane. An anti-portal joins no cells: it hides
// what lies wholly behind it.
class Portal : public Renderable {
public:
    // Flags as held: the record's word shifted left by four.
    static constexpr uint32_t kOnPath = 0x1;
    static constexpr uint32_t kFixedAlpha = 0x10;
    static constexpr uint32_t kFadeFrontToBack = 0x20;
    static constexpr uint32_t kFadeBackToFront = 0x40;
    static constexpr uint32_t kAntiPortal = 0x80;
    static constexpr uint32_t kClosed = 0x200;

    Portal();

    // index names the portal in messages about bad records.
    void init(const twig::PortalData* record, int index, Cell* cells, int cellCount);

    // Whether the segment from..to crosses the polygon farther along than
    // *t (-1 when t is null); on a crossing *cell becomes the cell entered,
    // and the point and the parameter are written where asked.
    bool checkLineCross(const bent::Vec3f& from, const bent::Vec3f& to, Cell** cell,
                        bent::Vec3f* point, float* t) const;

    const bent::BoundingBox& getRenderExtents() const override { return extents; }
    // The same in every pass. Nothing for a white portal; a fade portal is
    // drawn only beyond its near distance, with an alpha that reaches 1 at
    // its far distance. Drawn from both sides, in the portal's colour.
    void renderSelf(int pass) override;

    ClipPolygon polygon;
    Cell* frontCell = nullptr;
    Cell* backCell = nullptr;
    float eyeDistance = 0.0f;
    uint32_t flags = 0;
    bent::Color4f color;
    float farFade = 0.0f;
    float nearFade = 0.0f;
    bent::BoundingBox extents;
    // The polygon as a fan of vertex records for drawing, and its indices
    // (big-endian, as the back end reads them).
    uint8_t fanVertices[ClipPolygon::kMaxVertices * 44] = {};
    uint16_t fanIndices[ClipPolygon::kMaxVertices] = {};
};

}  // namespace mud
