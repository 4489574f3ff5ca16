#include "elem/rancid/shader/PixelShader.h"

#include <cstring>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/shader/GCSurfUserData.h"
#include "elem/resdata/SurfaceResource.h"

namespace rancid {

namespace {

GCSurfUserDataFlushingListener s_gcSurfListener;
bool s_gcSurfListenerRegistered = false;

constexpr unsigned kFullPalette = 256;

void initPalette(twig::SurfaceResource* s, GCTlutRecord* rec) {
    void* entries = s->getPaletteEntries();
    unsigned count = s->getPaletteEntryCount();
    if (count < kFullPalette) {
        rec->paddedEntries =
            static_cast<uint16_t*>(bent::bent_malloc(kFullPalette * 2, -2, __FILE__, __LINE__));
        std::memset(rec->paddedEntries, 0, kFullPalette * 2);
        std::memcpy(rec->paddedEntries, entries, count * 2);
        entries = rec->paddedEntries;
        count = kFullPalette;
    }
    GXInitTlutObj(&rec->tlutObj, entries, getGCTlutFormat(s->getPaletteEncoding()),
                  static_cast<uint16_t>(count));
}

GCSurfUserData* create(twig::SurfaceResource* s) {
    if (!s_gcSurfListenerRegistered) {
        bent::MemoryListener::addGlobalListener(&s_gcSurfListener);
        s_gcSurfListenerRegistered = true;
    }
    GCSurfUserData* d = new GCSurfUserData(s);
    if (d->palette != nullptr) initPalette(s, d->palette);
    uint16_t w = static_cast<uint16_t>(s->getWidth()), h = static_cast<uint16_t>(s->getHeight());
    unsigned mips = s->getMipCount();
    for (unsigned f = 0; f < s->getFrameCount(); ++f) {
        GXTexObj* obj = &d->textures[f].texObj;
        void* image = s->getFrameImage(static_cast<int>(f));
        if (d->palette != nullptr)
            GXInitTexObjCI(obj, image, w, h, getGCCITexFormat(s->getEncoding()), GX_CLAMP, GX_CLAMP,
                           0, GX_TLUT0);
        else
            GXInitTexObj(obj, image, w, h, getGCTexFormat(s->getEncoding()), GX_CLAMP, GX_CLAMP, 0);
        if (mips > 1)
            GXInitTexObjLOD(obj, GX_LIN_MIP_LIN, GX_LINEAR, 0.0f, static_cast<float>(mips - 1),
                            0.0f, 0, 0, GX_ANISO_1);
        else
            GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0.0f, 1.0f, 0.0f, 0, 0, GX_ANISO_1);
    }
    return d;
}

}  // namespace

GCSurfUserData* PixelShader::initializeTexture(twig::SurfaceResource* s, int frame) {
    GCSurfUserData* d = GCSurfUserData::of(s);
    if (d == nullptr) d = create(s);
    unsigned frames = s->getFrameCount();
    if (frames == 0) return d;
    unsigned f = static_cast<unsigned>(frame) % frames;
    uint32_t now = static_cast<uint32_t>(getFrameNumber());
    GCTexRecord& t = d->textures[f];
    if (t.frameStamp != now) {
        t.frameStamp = now;
        uint32_t* prof = rancid_internals::profileCounters();
        prof[2] += 1;
        prof[3] += s->getWidth() * s->getHeight() / 1024;
    }
    if (d->palette != nullptr && d->palette->frameStamp != now) d->palette->frameStamp = now;
    return d;
}

void PixelShader::invalidateTextureCache() { GCSurfUserData::destroyAll(); }

void PixelShader::invalidateTextureCache(twig::SurfaceResource* s, int) {
    if (GCSurfUserData* d = GCSurfUserData::of(s)) delete d;
}

void invalidateTextureCache() { PixelShader::invalidateTextureCache(); }

}  // namespace rancid
