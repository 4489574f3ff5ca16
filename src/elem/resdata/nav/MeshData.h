#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Vec3f.h"

// The navigation mesh block of a level, read in place over big-endian
// bytes. Offsets are self-relative, counted from their own field.
namespace twig {
namespace nav {

// Side k runs from vertex k to vertex (k + 1) mod 3; 3 names no side (the
// centre, or none).
enum CELL_SIDE { CELL_SIDE_0 = 0, CELL_SIDE_1 = 1, CELL_SIDE_2 = 2, CELL_SIDE_NONE = 3 };

// Cell record (16 bytes): u16 vertex indices 0..2, s16 neighbour across
// sides 0..2 (-1 none), u32 attribute (the cell's kind).
class CellData {
public:
    static constexpr unsigned kSize = 16;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint16_t getVertexIndex(int k) const { return bent::loadBE16(bytes() + 2 * k); }
    int16_t getNeighbor(int k) const { return bent::loadBES16(bytes() + 6 + 2 * k); }
    uint32_t getAttribute() const { return bent::loadBE32(bytes() + 12); }

protected:
    CellData() = default;
};

// Block (16 bytes): 0 vertex count, 4 vertex array (x, y, z f32 each),
// 8 cell count, 12 cell record array. The vertices of a cell run clockwise
// seen from above, and a neighbour across a side shares that side.
class MeshData {
public:
    static constexpr unsigned kSize = 16;
    static constexpr unsigned kVertexSize = 12;
    // Paths and searches name cells by signed 16-bit indices.
    static constexpr uint32_t kMaxCells = 32767;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t getVertexCount() const { return bent::loadBE32(bytes()); }
    uint32_t getCellCount() const { return bent::loadBE32(bytes() + 8); }
    bent::Vec3f getVertex(unsigned i) const {
        const uint8_t* v = vertexArray() + kVertexSize * i;
        return bent::Vec3f(bent::loadBEF32(v), bent::loadBEF32(v + 4), bent::loadBEF32(v + 8));
    }
    const CellData* getCell(unsigned i) const {
        return reinterpret_cast<const CellData*>(cellArray() + CellData::kSize * i);
    }

    // Load-time check of the block at offset at of a resource of size bytes:
    // both arrays lie inside, the vertices are finite, and the records pass
    // findRecordFault. Null when sound, else what is wrong.
    static const char* findFault(const void* data, size_t size, size_t at);
    // The records' own check, trusting that both arrays can be read: at most
    // kMaxCells cells, vertex indices below the vertex count, and each
    // neighbour -1 or another cell that lists this one across one of its
    // sides. Null when sound.
    const char* findRecordFault() const;

private:
    const uint8_t* vertexArray() const { return bytes() + 4 + bent::loadBES32(bytes() + 4); }
    const uint8_t* cellArray() const { return bytes() + 12 + bent::loadBES32(bytes() + 12); }

protected:
    MeshData() = default;
};

}  // namespace nav
}  // namespace twig
