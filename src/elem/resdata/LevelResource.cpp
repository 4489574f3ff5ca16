#include "elem/resdata/LevelResource.h"

#include "elem/bent/core/Die.h"
#include "elem/resdata/ResourceBounds.h"

namespace twig {

namespace {

// The array of count records of size bytes that the pointer at field names.
bool arrayInside(const ResourceBounds& b, int64_t field, uint32_t count, unsigned size,
                 int64_t* at) {
    if (count == 0) return true;
    return b.target(field, at) && b.inside(*at, int64_t{size} * count);
}

bool cellOf(CellID id, uint32_t cells) { return id.id < cells; }

}  // namespace

const char* LevelResource::findFault(const void* data, size_t size) {
    if (size < kHeaderSize)
        return resourceFault("%u bytes are too few for the header", unsigned(size));
    ResourceBounds b(data, size);
    const LevelResource* level = at(data);
    const uint32_t cells = level->getCellCount();
    const uint32_t portals = level->getPortalCount();
    const uint32_t meshes = bent::loadBE32(b.at(56));
    int64_t cellRecords = 0, portalRecords = 0, meshRecords = 0;
    // Cell IDs are 16 bits wide, and the last names none.
    if (cells >= CellID::INVALID.id) return resourceFault("%u cells are too many", cells);
    if (!arrayInside(b, 44, cells, CellData::kSize, &cellRecords))
        return resourceFault("the %u cell records run outside the level", cells);
    if (!arrayInside(b, 52, portals, PortalData::kSize, &portalRecords))
        return resourceFault("the %u portal records run outside the level", portals);
    if (!arrayInside(b, 60, meshes, kRenderMeshSize, &meshRecords))
        return resourceFault("the %u render mesh records run outside the level", meshes);
    CellID sky = level->getSkyCell();
    if (sky != CellID::INVALID && !cellOf(sky, cells))
        return resourceFault("the sky cell %u is not one of the %u cells", sky.id, cells);

    for (uint32_t i = 0; i < cells; ++i) {
        int64_t rec = cellRecords + int64_t{CellData::kSize} * i;
        if (!b.textOrNull(rec)) return resourceFault("the name of cell %u lies outside", i);
        int32_t lights = bent::loadBES32(b.at(rec + 60));
        int64_t list;
        if (lights < 0) return resourceFault("cell %u has %d lights", i, lights);
        if (!arrayInside(b, rec + 64, static_cast<uint32_t>(lights), 2, &list))
            return resourceFault("the %d lights of cell %u run outside the level", lights, i);
    }
    for (uint32_t i = 0; i < portals; ++i) {
        int64_t rec = portalRecords + int64_t{PortalData::kSize} * i;
        const PortalData* p = reinterpret_cast<const PortalData*>(b.at(rec));
        uint32_t n = p->getVertexCount();
        // The polygon holds 16 corners, and its plane needs three.
        if (n < 3 || n > PortalData::kMaxVertices)
            return resourceFault("portal %u has %u vertices; a portal has 3 to 16", i, n);
        int64_t vertices;
        if (!arrayInside(b, rec + 8, n, 12, &vertices))
            return resourceFault("the vertices of portal %u run outside the level", i);
        CellID ids[2] = {p->getFrontCell(), p->getBackCell()};
        bool anti = (p->getFlags() & PortalData::kAntiPortal) != 0;
        for (CellID id : ids) {
            // An anti-portal may stand in no cell; a passage joins two.
            if (anti && id == CellID::INVALID) continue;
            if (!cellOf(id, cells))
                return resourceFault("portal %u names cell %u of %u", i, id.id, cells);
        }
    }
    return nullptr;
}

void LevelResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad level: %s.", why);
}

}  // namespace twig
