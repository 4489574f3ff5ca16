/*
 * Writes a level into one blob. The header and the tables of cells, portals and meshes have fixed
 * sizes and are reserved first; names, lists, polygons, materials and mesh copies are then
 * appended, and the tables are patched with self-relative references to them. Materials go before
 * the meshes, because a level of detail needs the position of its material.
 */
#include "reswrite/LevelWriter.h"

namespace reswrite {

namespace {

void putVec(Blob& b, const bent::Vec3f& v) {
    b.putF32(v.x);
    b.putF32(v.y);
    b.putF32(v.z);
}

}  // namespace

Blob makeLevel(const LevelDesc& d, LevelLinks* links) {
    Blob b;
    // Bytes 8 to 23 of this header are the navigation block, which stays zero unless writeNavMesh
    // fills it at the end.
    b.putZeros(64);
    b.selfRelNull(0);
    b.selfRelNull(4);
    b.setF32(24, d.skyEye.x);
    b.setF32(28, d.skyEye.y);
    b.setF32(32, d.skyEye.z);
    b.set16(38, d.skyCell);
    b.set32(40, static_cast<uint32_t>(d.cells.size()));
    b.set32(48, static_cast<uint32_t>(d.portals.size()));
    b.set32(56, static_cast<uint32_t>(d.meshes.size()));
    // Reserving every record before any variable-length data keeps each table contiguous: with one
    // cell, the portals start at 64 + 68 = 132.
    size_t cells = b.putZeros(68 * d.cells.size());
    size_t portals = b.putZeros(40 * d.portals.size());
    size_t meshes = b.putZeros(44 * d.meshes.size());
    b.selfRel(44, cells);
    b.selfRel(52, portals);
    b.selfRel(60, meshes);

    for (size_t i = 0; i < d.cells.size(); ++i) {
        const LevelCellDesc& c = d.cells[i];
        size_t rec = cells + 68 * i;
        b.selfRel(rec, b.putString(c.name));
        b.set32(rec + 4, c.flags);
        b.setF32(rec + 8, c.value);
        for (int k = 0; k < 4; ++k) b.setF32(rec + 24 + 4 * k, c.skyColor[k]);
        b.set32(rec + 60, static_cast<uint32_t>(c.lights.size()));
        b.selfRelNull(rec + 64);
    }
    // Names can end on an odd byte. One alignment serves all the light lists, since only 16-bit
    // values are appended in the loop.
    b.align(2);
    for (size_t i = 0; i < d.cells.size(); ++i) {
        if (d.cells[i].lights.empty()) continue;
        b.selfRel(cells + 68 * i + 64, b.size());
        for (uint16_t l : d.cells[i].lights) b.put16(l);
    }
    b.align(4);
    for (size_t i = 0; i < d.portals.size(); ++i) {
        const LevelPortalDesc& p = d.portals[i];
        size_t rec = portals + 40 * i;
        b.set16(rec, p.front);
        b.set16(rec + 2, p.back);
        b.set32(rec + 4, static_cast<uint32_t>(p.vertices.size()));
        b.selfRel(rec + 8, b.size());
        for (const bent::Vec3f& v : p.vertices) putVec(b, v);
        b.set32(rec + 12, p.flags);
        for (int k = 0; k < 4; ++k) b.setF32(rec + 16 + 4 * k, p.color[k]);
        b.setF32(rec + 32, p.nearFade);
        b.setF32(rec + 36, p.farFade);
    }
    std::vector<size_t> materials;
    for (const Blob& m : d.materials) {
        // Each material is stored once; the levels of detail that use it refer to this copy.
        materials.push_back(b.align(32));
        b.putBytes(m.bytes.data(), m.size());
    }
    if (links != nullptr) links->materialFields.assign(d.meshes.size(), {});
    for (size_t i = 0; i < d.meshes.size(); ++i) {
        const LevelMeshDesc& m = d.meshes[i];
        size_t rec = meshes + 44 * i;
        b.set32(rec, m.flags);
        const float box[6] = {m.boundsMin.x, m.boundsMin.y, m.boundsMin.z,
                              m.boundsMax.x, m.boundsMax.y, m.boundsMax.z};
        for (int k = 0; k < 6; ++k) b.setF32(rec + 4 + 4 * k, box[k]);
        b.set32(rec + 28, static_cast<uint32_t>(m.cells.size()));
        b.selfRelNull(rec + 32);
        if (!m.cells.empty()) {
            b.align(2);
            b.selfRel(rec + 32, b.size());
            for (uint16_t c : m.cells) b.put16(c);
        }
        b.align(4);
        b.set32(rec + 36, static_cast<uint32_t>(m.lods.size()));
        b.selfRelNull(rec + 40);
        if (m.lods.empty()) continue;
        size_t entries = b.putZeros(8 * m.lods.size());
        b.selfRel(rec + 40, entries);
        for (size_t k = 0; k < m.lods.size(); ++k) {
            // The mesh keeps its own alignments when it starts on 32 bytes.
            size_t at = b.align(32);
            b.putBytes(m.lods[k].mesh.bytes.data(), m.lods[k].mesh.size());
            b.selfRel(entries + 8 * k, at);
            b.setF32(entries + 8 * k + 4, m.lods[k].switchDistance);
            int material = m.lods[k].material;
            // The copied mesh begins with its material reference, so its start is also the field
            // to patch. With -1 or an index past the list, the reference the mesh came with stays.
            if (material >= 0 && size_t(material) < materials.size())
                b.selfRel(at, materials[size_t(material)]);
            if (links != nullptr) links->materialFields[i].push_back(at);
        }
    }
    if (!d.navMesh.cells.empty()) writeNavMesh(b, 8, d.navMesh);
    b.align(4);
    return b;
}

// With half = 1, (v1 - v0) x (v2 - v0) is (0, 2, 0) x (0, 2, 2) = (4, 0, 0), so the front is +x;
// the reverse order would swap front and back.
std::vector<bent::Vec3f> squareAtX(float at, float half) {
    return {bent::Vec3f(at, -half, -half), bent::Vec3f(at, half, -half),
            bent::Vec3f(at, half, half), bent::Vec3f(at, -half, half)};
}

}  // namespace reswrite
