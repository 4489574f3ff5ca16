/*
 * Keeps the GX texture and palette objects of a surface and finds them again through the surface's
 * user-data word. Construction allocates cleared records, links the object into a file-wide ring
 * and stores its address in that word; destruction undoes all three. The create function in
 * PixelShader.cpp fills in the GX objects. The ring is what lets the unload listener reach the
 * objects of surfaces whose memory is going.
 */
#include "elem/rancid/shader/GCSurfUserData.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/resdata/SurfaceResource.h"

namespace rancid {

namespace {

bent::Circular s_surfUserDatas;

void* arenaAlloc(size_t bytes) {
    void* p = bent::bent_malloc(static_cast<unsigned>(bytes), -2, __FILE__, __LINE__);
    if (p == nullptr) bent::die("Out of memory for texture objects (%u bytes).", unsigned(bytes));
    return p;
}

}  // namespace

GXTexFmt getGCTexFormat(unsigned encoding) {
    return static_cast<GXTexFmt>(twig::surfaceTexFormat(encoding));
}
GXCITexFmt getGCCITexFormat(unsigned) { return GX_TF_C8; }
GXTlutFmt getGCTlutFormat(unsigned encoding) {
    return static_cast<GXTlutFmt>(twig::paletteTlutFormat(encoding));
}

void* GCSurfUserData::operator new(size_t bytes) { return arenaAlloc(bytes); }
void GCSurfUserData::operator delete(void* p) { bent::bent_free(p); }

GCSurfUserData::GCSurfUserData(twig::SurfaceResource* s)
    : surface(s), textures(nullptr), palette(nullptr) {
    unsigned frames = s->getFrameCount();
    if (frames != 0) {
        textures = static_cast<GCTexRecord*>(arenaAlloc(sizeof(GCTexRecord) * frames));
        std::memset(textures, 0, sizeof(GCTexRecord) * frames);
        // The stamp ~0 stands for "not used yet", so that the first use of a frame counts as new.
        for (unsigned f = 0; f < frames; ++f) textures[f].frameStamp = ~0u;
    }
    if (s->isPaletted()) {
        palette = static_cast<GCTlutRecord*>(arenaAlloc(sizeof(GCTlutRecord)));
        std::memset(palette, 0, sizeof(GCTlutRecord));
        palette->frameStamp = ~0u;
    }
    s_surfUserDatas.insertPrev(this);
    uintptr_t address = reinterpret_cast<uintptr_t>(this);
    // The user-data word has 32 bits; a higher address would be cut short and of() would return a
    // wrong pointer.
    if (address > 0xFFFFFFFFu) bent::die("Texture objects outside the arena.");
    s->setUserData(static_cast<uint32_t>(address));
}

GCSurfUserData::~GCSurfUserData() {
    // Writes to the surface, so the surface must still be valid here. With the word at 0, of()
    // returns null and the next use builds new objects.
    surface->setUserData(0);
    bent::bent_free(textures);
    // The padded table is reached through the palette record, so it is freed first.
    if (palette != nullptr) bent::bent_free(palette->paddedEntries);
    bent::bent_free(palette);
    removeNode();
}

GCSurfUserData* GCSurfUserData::of(const twig::SurfaceResource* s) {
    return reinterpret_cast<GCSurfUserData*>(static_cast<uintptr_t>(s->getUserData()));
}

void GCSurfUserData::destroyAll() {
    while (!s_surfUserDatas.alone()) delete static_cast<GCSurfUserData*>(s_surfUserDatas.next);
}

void GCSurfUserData::destroyInRange(const void* start, uint32_t size) {
    uintptr_t lo = reinterpret_cast<uintptr_t>(start), hi = lo + size;
    Circular* n = s_surfUserDatas.next;
    while (n != &s_surfUserDatas) {
        // The delete below unlinks and frees n, so its successor is read beforehand.
        Circular* next = n->next;
        GCSurfUserData* d = static_cast<GCSurfUserData*>(n);
        uintptr_t at = reinterpret_cast<uintptr_t>(d->surface);
        // The range is half-open: with start 0x1000 and size 0x100, a surface at 0x10FF matches
        // and one at 0x1100 does not.
        if (at >= lo && at < hi) delete d;
        n = next;
    }
}

int GCSurfUserData::count() {
    int n = 0;
    for (Circular* c = s_surfUserDatas.next; c != &s_surfUserDatas; c = c->next) ++n;
    return n;
}

void GCSurfUserDataFlushingListener::onImmediateUnload(bent::MonitoredMemoryRange* range) {
    GCSurfUserData::destroyInRange(range->start, static_cast<uint32_t>(range->size));
}

}  // namespace rancid
