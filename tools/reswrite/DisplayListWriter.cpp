/*
 * Appends display list commands and vertex data to a byte vector, high byte first whatever the
 * host's byte order. begin, invalidateVtxCache and pad each restart the count that primitiveBytes
 * returns.
 */
#include "reswrite/DisplayListWriter.h"

#include <cstring>

#include "platform/gx/DisplayList.h"

namespace reswrite {

// From size 6, three NOPs bring it to 9: command at 9, count at 10 and 11, vertex data from 12.
void DisplayListWriter::begin(uint32_t primitive, uint32_t vtxFmt, uint16_t numVerts) {
    while ((m_bytes.size() + 3) % 4) u8(gx::kDlNop);
    u8(static_cast<uint8_t>((primitive & gx::kDlPrimitiveMask) | (vtxFmt & gx::kDlFormatMask)));
    u16(numVerts);
    m_primStart = m_bytes.size();
}

void DisplayListWriter::u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
}

void DisplayListWriter::u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
}

void DisplayListWriter::f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
}

void DisplayListWriter::rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    u8(r), u8(g), u8(b), u8(a);
}

void DisplayListWriter::invalidateVtxCache() {
    u8(gx::kDlInvalidateVtxCache);
    m_primStart = m_bytes.size();
}

void DisplayListWriter::pad(size_t alignment) {
    while (alignment && m_bytes.size() % alignment) u8(gx::kDlNop);
    m_primStart = m_bytes.size();
}

}  // namespace reswrite
