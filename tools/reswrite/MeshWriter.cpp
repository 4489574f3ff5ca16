/*
 * Turns vertices and indices into three binary mesh layouts that share one 52-byte primitive
 * record. The record's two references start out as 1 (none), and each layout patches those it uses
 * once the data they name has a position. The render and skinned layouts draw through a padded
 * display list, while the plain one stores interleaved vertices and an index array.
 */
#include "reswrite/MeshWriter.h"

#include <cmath>

#include "reswrite/DisplayListWriter.h"

namespace reswrite {

namespace {

// Indexed by primitive type. Entry 4 is the triangle list, which makeRenderMesh also falls back on
// for types of 7 and above.
const uint32_t kGxPrimitive[7] = {0xB8, 0xB8, 0xA8, 0xB0, 0x90, 0x98, 0xA0};

// Fixed point, rounded to nearest: 1.5 with 10 fraction bits is 1536. Values must fit the 16 bits,
// which with 10 fraction bits means -32 up to just under 32.
int16_t q16(float v, int frac) { return static_cast<int16_t>(std::lround(v * float(1 << frac))); }
int8_t q8(float v, int frac) { return static_cast<int8_t>(std::lround(v * float(1 << frac))); }

// The 52-byte record at `at`: type, count, list/indices, vertex count,
// vertex type, vertices/header, offset x y z w, centre of interest.
size_t putRecord(Blob& b, uint32_t prim, uint32_t count, uint32_t vertexCount, uint32_t vertexType,
                 const float* offset) {
    size_t at = b.put32(prim);
    b.put32(count);
    b.put32(1);
    b.put32(vertexCount);
    b.put32(vertexType);
    b.put32(1);
    for (int i = 0; i < 3; ++i) b.putF32(offset != nullptr ? offset[i] : 0.0f);
    b.putF32(1.0f);
    for (int i = 0; i < 3; ++i) b.putF32(0.0f);
    return at;
}

std::vector<uint8_t> listOf(uint32_t gxPrim, uint32_t fmt, const std::vector<uint16_t>& indices,
                            int perVertex) {
    DisplayListWriter w;
    // The vertex count is a 16-bit field, so a list can hold at most 65535 indices.
    w.begin(gxPrim, fmt, static_cast<uint16_t>(indices.size()));
    for (uint16_t i : indices)
        for (int k = 0; k < perVertex; ++k) w.u16(i);
    w.pad(32);
    return w.bytes();
}

}  // namespace

Blob makeRenderMesh(const std::vector<MeshVertex>& vs, const std::vector<uint16_t>& indices,
                    const DisplayListMeshDesc& d) {
    Blob b;
    b.put32(1);  // no material
    // Built before the record, which stores the list's size in bytes. The 5 matches the arrays
    // written below: position, normal, colour and two UV sets.
    std::vector<uint8_t> list =
        listOf(kGxPrimitive[d.primType < 7 ? d.primType : 4], 0, indices, 5);
    size_t rec = putRecord(b, d.primType, static_cast<uint32_t>(list.size()),
                           static_cast<uint32_t>(indices.size()), 0, d.offset);
    b.align(4);
    size_t header = b.size();
    // Five references, then one format byte each for positions and the two UV sets. The header
    // sits at 4 + 52 = 56 and ends at 80, so the positions start at 96.
    b.putZeros(24);
    b.set8(header + 20, static_cast<uint8_t>(d.posFormat));
    b.set8(header + 21, static_cast<uint8_t>(d.uvFormat[0]));
    b.set8(header + 22, static_cast<uint8_t>(d.uvFormat[1]));
    b.align(32);
    b.selfRel(header + 0, b.size());
    for (const MeshVertex& v : vs)
        for (int i = 0; i < 3; ++i) {
            // The record carries the offset, so only the remainder has to fit the format: 2.5 with
            // an offset of 2 is stored as 0.5, or 512 in s16.
            float p = v.pos[i] - d.offset[i];
            if (d.posFormat == 0)
                b.putF32(p);
            else if (d.posFormat == 1)
                b.put16(static_cast<uint16_t>(q16(p, 10)));
            else
                b.put8(static_cast<uint8_t>(q8(p, 10)));
        }
    // Three s8 or s16 components per vertex can end off a 4-byte boundary.
    b.align(4);
    b.selfRel(header + 4, b.size());
    for (const MeshVertex& v : vs)
        for (int i = 0; i < 3; ++i) b.put8(static_cast<uint8_t>(q8(v.nrm[i], 6)));
    b.align(4);
    b.selfRel(header + 8, b.size());
    for (const MeshVertex& v : vs) b.putBytes(v.rgba, 4);
    for (int set = 0; set < 2; ++set) {
        b.align(4);
        b.selfRel(header + 12 + 4 * set, b.size());
        for (const MeshVertex& v : vs) {
            const float* uv = set == 0 ? v.uv0 : v.uv1;
            for (int i = 0; i < 2; ++i) {
                if (d.uvFormat[set] == 0)
                    b.putF32(uv[i]);
                else
                    b.put16(static_cast<uint16_t>(q16(uv[i], 12)));
            }
        }
    }
    // GX display lists must start on 32 bytes and be a multiple of 32 long; listOf has already
    // padded the length.
    b.align(32);
    b.selfRel(rec + 8, b.size());
    b.putBytes(list.data(), list.size());
    b.selfRel(rec + 20, header);
    return b;
}

Blob makeVertexMesh(const std::vector<MeshVertex>& vs, const std::vector<uint16_t>& indices,
                    uint32_t primType) {
    Blob b;
    size_t rec = putRecord(b, primType, static_cast<uint32_t>(indices.size()),
                           static_cast<uint32_t>(vs.size()), 0, nullptr);
    b.selfRel(rec + 8, b.size());
    for (uint16_t i : indices) b.put16(i);
    // An odd number of indices ends off a 4-byte boundary: three end at 52 + 6 = 58, so the
    // vertices start at 60.
    b.align(4);
    b.selfRel(rec + 20, b.size());
    for (const MeshVertex& v : vs) {
        for (float f : v.pos) b.putF32(f);
        for (float f : v.nrm) b.putF32(f);
        b.putBytes(v.rgba, 4);
        for (float f : v.uv0) b.putF32(f);
        for (float f : v.uv1) b.putF32(f);
    }
    return b;
}

Blob makeSkinnedMesh(const std::vector<MeshVertex>& vs, const std::vector<uint16_t>& indices,
                     const std::vector<SkinGroupDesc>& groups, unsigned frac) {
    Blob b;
    // Count 0 and an unpatched list reference: the display list hangs from the header at h + 0x28
    // and h + 0x2C instead.
    size_t rec = putRecord(b, 4, 0, static_cast<uint32_t>(indices.size()), 1, nullptr);
    b.align(16);
    size_t h = b.size();
    b.putZeros(0x34);
    b.set32(h + 0x00, static_cast<uint32_t>(groups.size()));
    b.set32(h + 0x08, 0);
    b.set32(h + 0x10, 0);
    // Twelve bytes per vertex: three s16 for the position and three for the normal.
    b.set32(h + 0x18, static_cast<uint32_t>(vs.size() * 12));
    b.set32(h + 0x24, static_cast<uint32_t>(vs.size()));
    b.set8(h + 0x33, static_cast<uint8_t>(frac));
    b.selfRelNull(h + 0x0C);
    b.selfRelNull(h + 0x14);
    b.align(32);
    size_t src = b.size();
    b.selfRel(h + 0x1C, src);
    for (const MeshVertex& v : vs) {
        for (float f : v.pos) b.put16(static_cast<uint16_t>(q16(f, static_cast<int>(frac))));
        // Normals share the positions' fraction bits, so frac can be 14 at most for a component of
        // 1.0 to fit.
        for (float f : v.nrm) b.put16(static_cast<uint16_t>(q16(f, static_cast<int>(frac))));
    }
    b.align(4);
    size_t groupsAt = b.size();
    b.selfRel(h + 0x04, groupsAt);
    for (const SkinGroupDesc& g : groups) {
        size_t r = b.size();
        b.putZeros(16);
        b.set16(r + 2, g.bone);
        b.set16(r + 6, g.count);
        // A group refers to the 32-byte block holding its first vertex and keeps the rest as a
        // byte offset. For first = 5 that is 60 bytes in: block src + 32, offset 28. This relies
        // on src being aligned to 32.
        size_t first = src + 12u * g.first;
        size_t block = src + ((first - src) & ~size_t(31));
        b.selfRel(r + 8, block);
        b.set8(r + 15, static_cast<uint8_t>(first - block));
    }
    b.align(4);
    b.selfRel(h + 0x20, b.size());
    for (const MeshVertex& v : vs) {
        for (float f : v.uv0) b.putF32(f);
        for (float f : v.uv1) b.putF32(f);
    }
    b.align(32);
    // Four indices per vertex here, as this layout stores no colours.
    std::vector<uint8_t> list = listOf(0x90, 1, indices, 4);
    b.set32(h + 0x28, static_cast<uint32_t>(list.size()));
    b.selfRel(h + 0x2C, b.size());
    b.putBytes(list.data(), list.size());
    b.selfRel(rec + 20, h);
    return b;
}

}  // namespace reswrite
