/*
 * Fills in texture and palette descriptors and hands them to the texture cache. The init calls
 * write plain fields into the caller's object and touch neither the cache nor the call log;
 * GXLoadTexObj and GXLoadTlut log the descriptor and pass it on. GXInitTexObj and GXInitTexObjCI
 * clear the whole object, so the LOD, filter and wrap setters must come after them, and a change
 * must be made before the load that is to use it.
 */
#include "platform/gx/GXTexture.h"

#include <cstring>

#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXInternal.h"
#include "platform/gx/TextureCache.h"
#include "platform/gx/TextureFormat.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/OS.h"

namespace {

// Texture objects hold 32-bit main-memory addresses, as on the console.
uint32_t addressOf(const void* p, const char* call) {
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Null becomes 0 and passes this test; GXLoadTlut turns such an address away later.
    if (a > 0xFFFFFFFFu) {
        OSPanic(__FILE__, __LINE__, "%s: texture memory %p is not in main memory", call, p);
    }
    return static_cast<uint32_t>(a);
}

// An empty initializer list would hand the log a null pointer.
const uint32_t kNoArgs[1] = {0};

float clampLod(float v) { return v < 0.0f ? 0.0f : (v > 10.0f ? 10.0f : v); }
float clampBias(float v) { return v < -4.0f ? -4.0f : (v > 3.99f ? 3.99f : v); }

// Common start of both texture init calls. The call argument is the public name, so a bad address
// is reported under the function the game used.
void initObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format,
             GXTexWrapMode wrapS, GXTexWrapMode wrapT, uint8_t mipmap, const char* call) {
    // Clearing first leaves tlut, ci, biasClamp and edgeLod at 0, which the lines below do not
    // set.
    std::memset(obj, 0, sizeof *obj);
    obj->image = addressOf(image, call);
    obj->width = width;
    obj->height = height;
    obj->format = format;
    obj->wrapS = static_cast<uint8_t>(wrapS);
    obj->wrapT = static_cast<uint8_t>(wrapT);
    obj->mipmap = mipmap ? 1 : 0;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->maxAniso = GX_ANISO_1;
    obj->minLod = 0.0f;
    // Levels count from 0 at the base, so the last of n levels is n - 1; without mipmaps the range
    // is 0 to 0.
    obj->maxLod = mipmap ? static_cast<float>(gx::texFullLevels(width, height) - 1) : 0.0f;
    obj->lodBias = 0.0f;
}

}  // namespace

void GXInitTexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, uint8_t mipmap) {
    initObj(obj, image, width, height, format, wrapS, wrapT, mipmap, "GXInitTexObj");
}

void GXInitTexObjCI(GXTexObj* obj, void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, uint8_t mipmap, uint32_t tlutName) {
    initObj(obj, image, width, height, format, wrapS, wrapT, mipmap, "GXInitTexObjCI");
    // These two follow initObj because its memset would wipe them.
    obj->tlut = tlutName;
    obj->ci = 1;
}

// Replaces the filter and LOD defaults from initObj. Both LODs are held to 0..10 and the bias to
// -4..3.99, so a maxLod of 12 is stored as 10; minLod is not compared with maxLod.
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, float minLod,
                     float maxLod, float lodBias, uint8_t biasClamp, uint8_t doEdgeLod,
                     GXAnisotropy maxAniso) {
    obj->minFilter = static_cast<uint8_t>(minFilt);
    obj->magFilter = static_cast<uint8_t>(magFilt);
    obj->minLod = clampLod(minLod);
    obj->maxLod = clampLod(maxLod);
    obj->lodBias = clampBias(lodBias);
    obj->biasClamp = biasClamp;
    obj->edgeLod = doEdgeLod;
    obj->maxAniso = static_cast<uint8_t>(maxAniso);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
    obj->wrapS = static_cast<uint8_t>(s);
    obj->wrapT = static_cast<uint8_t>(t);
}

void GXInitTexObjMaxLOD(GXTexObj* obj, float maxLod) { obj->maxLod = clampLod(maxLod); }

void GXInitTexObjMinLOD(GXTexObj* obj, float minLod) { obj->minLod = clampLod(minLod); }

void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt) {
    obj->minFilter = static_cast<uint8_t>(minFilt);
    obj->magFilter = static_cast<uint8_t>(magFilt);
}

void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso) {
    obj->maxAniso = static_cast<uint8_t>(maxAniso);
}

void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlutName) { obj->tlut = tlutName; }

// Points the object at other texels and keeps its size, format and sampling settings.
void GXInitTexObjData(GXTexObj* obj, void* image) {
    obj->image = addressOf(image, "GXInitTexObjData");
}

void* GXGetTexObjData(const GXTexObj* obj) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(obj->image));
}

uint16_t GXGetTexObjWidth(const GXTexObj* obj) { return obj->width; }

uint16_t GXGetTexObjHeight(const GXTexObj* obj) { return obj->height; }

// For an object made by GXInitTexObjCI this returns the colour-indexed value, such as 0x9 for
// GX_TF_C8, which has no GXTexFmt enumerator.
GXTexFmt GXGetTexObjFmt(const GXTexObj* obj) { return static_cast<GXTexFmt>(obj->format); }

void GXInitTlutObj(GXTlutObj* obj, void* lut, GXTlutFmt format, uint16_t entries) {
    std::memset(obj, 0, sizeof *obj);
    obj->table = addressOf(lut, "GXInitTlutObj");
    obj->format = format;
    obj->entries = entries;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) {
    // Small fields are packed into words: a 64 by 32 texture logs 64 | 32 << 16 = 0x200040. Fields
    // shifted by 24 are widened to unsigned first, since a promoted uint8_t is a signed int and a
    // large value would reach its sign bit.
    gx::logCall(
        "GXLoadTexObj",
        {map, obj->image, obj->width | (static_cast<uint32_t>(obj->height) << 16), obj->format,
         obj->wrapS | (obj->wrapT << 8u) | (obj->minFilter << 16u) |
             (static_cast<uint32_t>(obj->magFilter) << 24),
         obj->mipmap | (obj->biasClamp << 8u) | (obj->edgeLod << 16u) |
             (static_cast<uint32_t>(obj->maxAniso) << 24),
         gx::floatBits(obj->minLod), gx::floatBits(obj->maxLod), gx::floatBits(obj->lodBias),
         obj->tlut, obj->ci});
    gx::TextureCache::loadMap(map, *obj);
}

void GXLoadTlut(const GXTlutObj* obj, uint32_t tlutName) {
    gx::logCall("GXLoadTlut", {tlutName, obj->table, obj->format, obj->entries});
    // Two bytes per entry, so 256 entries need 512 bytes inside main memory.
    uint32_t bytes = static_cast<uint32_t>(obj->entries) * 2;
    // The call is already logged here, so the log also shows palettes that are not loaded.
    if (obj->table == 0 || !gx::texInMainMemory(obj->table, bytes)) {
        OSReport("GX: palette at 0x%08x (%u entries) lies outside main memory; not loaded\n",
                 obj->table, obj->entries);
        return;
    }
    gx::TextureCache::loadTlut(tlutName,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(obj->table)),
                               obj->format, obj->entries);
}

void GXInvalidateTexAll() {
    gx::logCall("GXInvalidateTexAll", kNoArgs, 0);
    gx::TextureCache::invalidateAll();
}

// Has no effect beyond its log entry.
void GXTexModeSync() { gx::logCall("GXTexModeSync", kNoArgs, 0); }

uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                            uint8_t maxLod) {
    if (!mipmap) return gx::texLevelBytes(width, height, format);
    int levels = gx::texFullLevels(width, height);
    // maxLod is the index of the last level wanted, so 2 asks for three levels; the full chain is
    // the upper limit.
    if (maxLod + 1 < levels) levels = maxLod + 1;
    uint32_t total = 0;
    int w = width, h = height;
    for (int k = 0; k < levels; ++k) {
        total += gx::texLevelBytes(w, h, format);
        // Each side halves down to 1 and stays there: 8 by 2 goes on as 4 by 1, 2 by 1 and 1 by 1.
        w = w > 1 ? w >> 1 : 1;
        h = h > 1 ? h >> 1 : 1;
    }
    return total;
}

namespace gx {

void initTextureState() { TextureCache::reset(); }

}  // namespace gx
