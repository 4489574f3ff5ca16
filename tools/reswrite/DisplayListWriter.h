#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Writes the command stream GXCallDisplayList reads (the encoding is in
// platform/gx/DisplayList.h): a primitive command byte (primitive | vertex
// format), a big-endian vertex count, then the vertices' attributes in
// descriptor order, big-endian; NOP padding. Front faces run clockwise on
// screen (see GXSetCullMode).
namespace reswrite {

class DisplayListWriter {
public:
    // Starts a primitive of numVerts vertices: primitive is a GXPrimitive,
    // vtxFmt a GXVtxFmt. NOPs first put the vertex data on a multiple of 4
    // bytes, so a list's first command sits at byte 1, its count at bytes 2
    // and 3 and its vertices from byte 4, where the back end reads them.
    void begin(uint32_t primitive, uint32_t vtxFmt, uint16_t numVerts);
    // Attribute data of the vertices, as the descriptor and format say.
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void s8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v);
    void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v);
    void f32(float v);
    void rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Bytes of vertex data since the last begin (a writer that knows its
    // vertex size checks it against numVerts).
    size_t primitiveBytes() const { return m_bytes.size() - m_primStart; }

    void invalidateVtxCache();
    // NOPs up to a multiple of alignment bytes, as lists are stored.
    void pad(size_t alignment = 32);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_primStart = 0;
};

}  // namespace reswrite
