/*
 * Checks a level's bytes from the header outward and returns words for the first fault found, or
 * null. Each stage proves the range that the next one reads: first the header, then the three
 * record arrays, then the lists and data that single records point to. Moving a check earlier can
 * therefore make it read bytes that no one has bounded yet. Positions are 64-bit byte offsets from
 * the start of the level, and validate turns a fault into a fatal error.
 */
#include "elem/resdata/LevelResource.h"

#include <cmath>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/FString.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/MeshPrimitive.h"
#include "elem/resdata/ResourceBounds.h"

namespace twig {

namespace {

// The array of count records of size bytes that the pointer at field names.
bool arrayInside(const ResourceBounds& b, int64_t field, uint32_t count, unsigned size,
                 int64_t* at) {
    // With no records the pointer is not looked at and *at stays unset, so callers may use it only
    // in loops that run count times.
    if (count == 0) return true;
    // The product is taken in 64 bits: 0x20000000 portals of 40 bytes would come to 0 in 32 bits
    // and pass as an empty array.
    return b.target(field, at) && b.inside(*at, int64_t{size} * count);
}

// Also false for CellID::INVALID, because findFault refuses cell counts that reach its value.
// Callers that accept "no cell" must test for it first.
bool cellOf(CellID id, uint32_t cells) { return id.id < cells; }

// Does no bounds check of its own: the caller must already have shown that the 4 * count bytes lie
// inside.
bool finiteAt(const ResourceBounds& b, int64_t at, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(bent::loadBEF32(b.at(at + 4 * i)))) return false;
    return true;
}

// A level mesh's material lies in the level (or there is none): a sound
// material whose textures are named, since the level holds no surfaces.
const char* materialFault(const ResourceBounds& b, int64_t mesh) {
    int64_t at;
    if (!b.target(mesh, &at)) return nullptr;
    // The words returned here end the caller's sentence, as in "the material of level of detail 0
    // of mesh 3 lies outside the level".
    if (!b.inside(at, GameShaderResource::kSize)) return "lies outside the level";
    // The material may use everything from its start to the end of the level, so that remainder is
    // passed as its size. The test above keeps the subtraction from going negative.
    if (GameShaderResource::findFault(b.at(at), size_t(b.size() - at)) != nullptr)
        return "is unsound";
    const GameShaderResource* m = reinterpret_cast<const GameShaderResource*>(b.at(at));
    for (int i = 0; i < GameShaderResource::kMaxTextures; ++i) {
        const GameShaderTexture& t = m->getTexture(i);
        // Names lie in the material; its own check has seen them.
        if (!t.isByName() && t.getReference() != nullptr) return "points at a surface";
    }
    return nullptr;
}

}  // namespace

// Reads the corners through the record's own pointer without bounding them, so
// LevelResource::findFault calls this only after it has bounded that array.
const char* PortalData::findFault(uint32_t cells, unsigned i) const {
    uint32_t n = getVertexCount();
    bool anti = isAntiPortal();
    // The caller lets 16 corners through for both kinds of portal, so this is where an anti-portal
    // with 16 is refused.
    uint32_t most = anti ? kMaxAntiPortalVertices : kMaxVertices;
    // The polygon holds 16 corners, and its plane needs three.
    if (n < 3 || n > most)
        return resourceFault("portal %u has %u vertices; %s has 3 to %u", i, n,
                             anti ? "an anti-portal" : "a portal", most);
    // Must come before the test for a line: a NaN corner gives a NaN length, which is not equal to
    // 0 and would pass.
    for (uint32_t k = 0; k < n; ++k) {
        bent::Vec3f v = getVertex(k);
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return resourceFault("vertex %u of portal %u is not finite", k, i);
    }
    // A zero normal would put the eye in the portal from everywhere.
    bent::Vec3f p0 = getVertex(0);
    // Corners (0,0,0), (1,0,0), (2,0,0) give a zero cross product and are refused even if a fourth
    // corner lies off that line. Two equal corners among the first three fail in the same way.
    if (bent::cross(getVertex(1) - p0, getVertex(2) - p0).lengthSquared() == 0.0f)
        return resourceFault("the first three vertices of portal %u lie in a line", i);
    CellID ids[2] = {getFrontCell(), getBackCell()};
    for (CellID id : ids) {
        // An anti-portal may stand in no cell; a passage joins two.
        if (anti && id == CellID::INVALID) continue;
        if (!cellOf(id, cells))
            return resourceFault("portal %u names cell %u of %u", i, id.id, cells);
    }
    const uint8_t* b = bytes();
    // Bytes 16 to 39 are six floats: four of colour, then the near and far fade. They are checked
    // whether or not a fade flag is set.
    for (int k = 16; k < 40; k += 4)
        if (!std::isfinite(bent::loadBEF32(b + k)))
            return resourceFault("the colour or fade of portal %u is not finite", i);
    // Equal distances are refused too, so a fade from 10 to 10 fails and far minus near stays
    // above zero.
    if ((getFlags() & kFadeFlags) != 0 && !(getFarFade() > getNearFade()))
        return resourceFault("fade portal %u fades from %g to %g", i, double(getNearFade()),
                             double(getFarFade()));
    return nullptr;
}

const char* LevelResource::findFault(const void* data, size_t size) {
    // The 64 bytes cover each header field read below, up to the render mesh pointer at 60.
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
    // Each array pointer sits 4 bytes after its count. All three arrays are bounded before any
    // record is opened, so the loops below can index them directly.
    if (!arrayInside(b, 44, cells, CellData::kSize, &cellRecords))
        return resourceFault("the %u cell records run outside the level", cells);
    if (!arrayInside(b, 52, portals, PortalData::kSize, &portalRecords))
        return resourceFault("the %u portal records run outside the level", portals);
    if (!arrayInside(b, 60, meshes, kRenderMeshSize, &meshRecords))
        return resourceFault("the %u render mesh records run outside the level", meshes);
    if (const char* why = nav::MeshData::findFault(data, size, kNavMeshOffset)) return why;
    CellID sky = level->getSkyCell();
    if (sky != CellID::INVALID && !cellOf(sky, cells))
        return resourceFault("the sky cell %u is not one of the %u cells", sky.id, cells);

    for (uint32_t i = 0; i < cells; ++i) {
        int64_t rec = cellRecords + int64_t{CellData::kSize} * i;
        if (!b.textOrNull(rec)) return resourceFault("the name of cell %u lies outside", i);
        int32_t lights = bent::loadBES32(b.at(rec + 60));
        int64_t list;
        // Refused before the cast below, which would turn -1 into 4294967295.
        if (lights < 0) return resourceFault("cell %u has %d lights", i, lights);
        if (!arrayInside(b, rec + 64, static_cast<uint32_t>(lights), 2, &list))
            return resourceFault("the %d lights of cell %u run outside the level", lights, i);
    }
    for (uint32_t i = 0; i < portals; ++i) {
        int64_t rec = portalRecords + int64_t{PortalData::kSize} * i;
        const PortalData* p = reinterpret_cast<const PortalData*>(b.at(rec));
        uint32_t n = p->getVertexCount();
        // Keeps n above 0, so arrayInside really follows the pointer, and at most 16, so no more
        // than 192 bytes of corners are needed.
        if (n < 3 || n > PortalData::kMaxVertices)
            return resourceFault("portal %u has %u vertices; a portal has 3 to 16", i, n);
        int64_t vertices;
        if (!arrayInside(b, rec + 8, n, 12, &vertices))
            return resourceFault("the vertices of portal %u run outside the level", i);
        if (const char* why = p->findFault(cells, i)) return why;
    }
    // A sky cell that passed the test above means there is at least one cell, so cellRecords is
    // set. For sky cell 2 the colour starts 2 * 68 + 24 = 160 bytes into the array.
    if (sky != CellID::INVALID &&
        !finiteAt(b, cellRecords + int64_t{CellData::kSize} * sky.id + 24, 4))
        return resourceFault("the sky colour is not finite");
    if (!finiteAt(b, 24, 3)) return resourceFault("the sky eye is not finite");
    for (uint32_t i = 0; i < meshes; ++i) {
        int64_t rec = meshRecords + int64_t{kRenderMeshSize} * i;
        const LevelMeshData* m = reinterpret_cast<const LevelMeshData*>(b.at(rec));
        // The bounds fill bytes 4 to 27, between the flags and the cell count.
        if (!finiteAt(b, rec + 4, 6))
            return resourceFault("the bounds of mesh %u are not finite", i);
        int32_t nc = m->getCellCount(), nl = m->getLodCount();
        if (nc < 0 || nl < 0)
            return resourceFault("mesh %u has %d cells and %d levels of detail", i, nc, nl);
        int64_t ids, lods;
        if (!arrayInside(b, rec + 32, static_cast<uint32_t>(nc), 2, &ids))
            return resourceFault("the cells of mesh %u run outside the level", i);
        for (int32_t k = 0; k < nc; ++k) {
            CellID id{bent::loadBE16(b.at(ids + 2 * k))};
            // Unlike a passage's sides, an entry here may be INVALID. With 4 cells, IDs 0 to 3 and
            // INVALID pass and 4 fails.
            if (id != CellID::INVALID && !cellOf(id, cells))
                return resourceFault("mesh %u names cell %u of %u", i, id.id, cells);
        }
        if (!arrayInside(b, rec + 40, static_cast<uint32_t>(nl), LevelMeshData::kLodEntrySize,
                         &lods))
            return resourceFault("the levels of detail of mesh %u run outside the level", i);
        for (int32_t k = 0; k < nl; ++k) {
            // An entry is a self-relative pointer to the mesh, then its switch distance. The mesh
            // starts with a 4-byte material reference, so its primitive record begins at mesh + 4.
            int64_t e = lods + int64_t{LevelMeshData::kLodEntrySize} * k, mesh;
            if (!finiteAt(b, e + 4, 1))
                return resourceFault("switch distance %d of mesh %u is not finite", k, i);
            if (!b.target(e, &mesh) || !b.inside(mesh, 4 + MeshPrimitive::kSize))
                return resourceFault("level of detail %d of mesh %u lies outside the level", k, i);
            // Gets the whole level as its range, because the primitive's data lies outside the
            // fixed record.
            if (const char* why = MeshPrimitive::findFault(
                    b.at(mesh + 4), MeshPrimitive::KIND_DISPLAY_LIST, data, size)) {
                // Keeps the inner reason apart from the message built around it; a reason longer
                // than 159 characters is cut.
                char copy[160];
                bent::strlcpy(copy, why, sizeof copy);
                return resourceFault("level of detail %d of mesh %u: %s", k, i, copy);
            }
            // Comes after the bounds test on mesh, since the material reference is read from its
            // first 4 bytes.
            if (const char* why = materialFault(b, mesh))
                return resourceFault("the material of level of detail %d of mesh %u %s", k, i, why);
        }
    }
    return nullptr;
}

void LevelResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad level: %s.", why);
}

}  // namespace twig
