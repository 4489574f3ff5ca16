#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/core/Circular.h"
#include "elem/bent/memory/MemoryRange.h"
#include "platform/gx/GXTexture.h"

namespace twig {
class SurfaceResource;
}

namespace rancid {

// The GX texture format of a surface encoding (any unknown one reads as
// RGBA8), the format of a paletted surface (always C8) and of a palette
// encoding (unknown ones read as RGB565).
GXTexFmt getGCTexFormat(unsigned encoding);
GXCITexFmt getGCCITexFormat(unsigned encoding);
GXTlutFmt getGCTlutFormat(unsigned encoding);

struct GCTexRecord {
    GXTexObj texObj;
    uint32_t frameStamp;
};

struct GCTlutRecord {
    GXTlutObj tlutObj;
    uint32_t frameStamp;
    // A palette of fewer than 256 entries is copied here, padded with zero
    // entries, so that no 8-bit index reads past its table; else null.
    uint16_t* paddedEntries;
};

// The GX objects of one surface in use: one texture object per animation
// frame and a palette object when it is paletted. Hung on the surface's
// user-data word as an arena address (objects come from the system
// allocator, which lies in the arena, so the address fits the word).
class GCSurfUserData : public bent::Circular {
public:
    explicit GCSurfUserData(twig::SurfaceResource* surface);
    // Clears the surface's user-data word and unlinks.
    ~GCSurfUserData();
    GCSurfUserData(const GCSurfUserData&) = delete;
    GCSurfUserData& operator=(const GCSurfUserData&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* p);

    // The surface's objects, or null.
    static GCSurfUserData* of(const twig::SurfaceResource* surface);
    // Destroys every one (all are rebuilt on next use).
    static void destroyAll();
    // Destroys those whose surface starts in [start, start + size).
    static void destroyInRange(const void* start, uint32_t size);
    static int count();

    twig::SurfaceResource* surface;
    GCTexRecord* textures;  // one per frame
    GCTlutRecord* palette;  // null without a palette
};

// Destroys the objects of surfaces whose memory goes. Registered as a
// global listener the first time a texture object is made.
class GCSurfUserDataFlushingListener : public bent::MemoryListener {
public:
    void onImmediateUnload(bent::MonitoredMemoryRange* range) override;
};

}  // namespace rancid
