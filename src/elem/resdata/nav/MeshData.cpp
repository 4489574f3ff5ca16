/*
 * Checks a navigation mesh in two stages. findFault works on the raw resource: it places the block
 * and both arrays inside it and tests the coordinates. It then hands over to findRecordFault,
 * which reads cells through the accessors and tests the links between them, and so relies on the
 * arrays being readable.
 */
#include "elem/resdata/nav/MeshData.h"

#include <cmath>

#include "elem/resdata/ResourceBounds.h"

namespace twig {
namespace nav {

const char* MeshData::findFault(const void* data, size_t size, size_t at) {
    ResourceBounds b(data, size);
    const int64_t block = static_cast<int64_t>(at);
    if (!b.inside(block, kSize)) return resourceFault("the navigation block lies outside");
    const uint8_t* head = b.at(block);
    const uint32_t vertices = bent::loadBE32(head);
    const uint32_t cells = bent::loadBE32(head + 8);
    if (cells > kMaxCells)
        return resourceFault("%u navigation cells are too many (at most %u)", cells, kMaxCells);
    int64_t vertexAt = 0, cellAt = 0;
    // The array's place is resolved only when there are vertices, so an empty mesh may hold any
    // reference. The size is computed in 64 bits, because a 32-bit count times 12 could wrap and
    // pass as small.
    if (vertices != 0 &&
        (!b.target(block + 4, &vertexAt) || !b.inside(vertexAt, int64_t{kVertexSize} * vertices)))
        return resourceFault("the %u navigation vertices run outside the level", vertices);
    if (cells != 0 &&
        (!b.target(block + 12, &cellAt) || !b.inside(cellAt, int64_t{CellData::kSize} * cells)))
        return resourceFault("the %u navigation cells run outside the level", cells);
    for (uint32_t i = 0; i < vertices; ++i)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(bent::loadBEF32(b.at(vertexAt + kVertexSize * i + 4 * k))))
                return resourceFault("navigation vertex %u is not finite", i);
    return reinterpret_cast<const MeshData*>(head)->findRecordFault();
}

const char* MeshData::findRecordFault() const {
    const uint32_t cells = getCellCount();
    const uint32_t vertices = getVertexCount();
    // Repeated from findFault because this method can also be called by itself. The limit keeps
    // the highest index at 32766, within the signed 16 bits of a neighbour field.
    if (cells > kMaxCells)
        return resourceFault("%u navigation cells are too many (at most %u)", cells, kMaxCells);
    for (uint32_t i = 0; i < cells; ++i) {
        const CellData* c = getCell(i);
        for (int k = 0; k < 3; ++k)
            if (c->getVertexIndex(k) >= vertices)
                return resourceFault("navigation cell %u names vertex %u of %u", i,
                                     c->getVertexIndex(k), vertices);
        for (int k = 0; k < 3; ++k) {
            int n = c->getNeighbor(k);
            if (n == -1) continue;
            // The range test comes before getCell(n), which does no check of its own. A cell may
            // not be its own neighbour.
            if (n < 0 || uint32_t(n) >= cells || uint32_t(n) == i)
                return resourceFault("navigation cell %u names neighbour %d of %u", i, n, cells);
            // The path reader walks back through the side it came in by.
            const CellData* o = getCell(uint32_t(n));
            // Links must go both ways: if cell 4 names 7, one of the three sides of cell 7 has to
            // name 4.
            if (o->getNeighbor(0) != int(i) && o->getNeighbor(1) != int(i) &&
                o->getNeighbor(2) != int(i))
                return resourceFault(
                    "navigation cell %u names neighbour %d, which does not name it", i, n);
        }
    }
    return nullptr;
}

}  // namespace nav
}  // namespace twig
