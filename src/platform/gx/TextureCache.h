#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gx/GXTexture.h"

// The texture maps, palette (TLUT) memory and the decoded-texture cache
// behind texUnit. Textures decode into RGBA8 levels the first time a map is
// used, keyed by address, format, size, levels and palette contents. They
// outlive GXInvalidateTexAll while their memory holds what they were
// decoded from (compared on first use after it); a copy to texture drops
// those it overwrites.
namespace gx {

// TLUT memory: 16 slots of 256 entries (GX_TLUT0..15), then 4 of 1024
// (GX_BIGTLUT0..3), one contiguous store of big-endian entries.
constexpr int kTlutMemoryEntries = 16 * 256 + 4 * 1024;

class TextureCache {
public:
    static void reset();
    static void loadMap(uint32_t map, const GXTexObj& obj);
    // Copies the entries into the slot (as many as it holds).
    static void loadTlut(uint32_t name, const void* entries, uint32_t format, uint32_t count);
    static void invalidateAll();
    static void invalidateRange(uint32_t start, uint32_t bytes);
    static size_t decodedTextures();  // entries in the cache (tests)
    static uint64_t decodes();        // textures decoded since start (tests)
};

// Whether [address, address + bytes) lies in main memory.
bool texInMainMemory(uint32_t address, uint32_t bytes);

}  // namespace gx
