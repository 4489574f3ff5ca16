#include "elem/rancid/target/Glow.h"

#include <cstring>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/target/RenderTarget.h"

namespace rancid {

namespace {

twig::SurfaceResource* g_glowAlphaBackupSurface = nullptr;
twig::SurfaceResource* g_glowColorBackupSurface = nullptr;
twig::SurfaceResource* g_glowSurface0Alpha = nullptr;
twig::SurfaceResource* g_glowSurface[kGlowLevels] = {};

}  // namespace

bool initGlowSurfaces() {
    if (g_glowAlphaBackupSurface != nullptr) return true;
    int w = getLargestPossibleFrameWidth(), h = getLargestPossibleFrameHeight();
    if (w <= 0 || h <= 0) return false;
    g_glowAlphaBackupSurface = createColorBuffer(w, h, twig::SURF_I8);
    // Half the size in RGBA8 is as many bytes: the two share the texels.
    constexpr unsigned kRecordBytes = twig::SurfaceResource::kHeaderSize + 4;
    void* record = bent::bent_aligned_malloc(32, kRecordBytes, -1, __FILE__, __LINE__);
    if (record != nullptr) {
        std::memset(record, 0, kRecordBytes);
        g_glowColorBackupSurface = static_cast<twig::SurfaceResource*>(record);
        g_glowColorBackupSurface->initColorBuffer(
            twig::SURF_RGBA8, static_cast<unsigned>(w / 2), static_cast<unsigned>(h / 2),
            g_glowAlphaBackupSurface != nullptr ? g_glowAlphaBackupSurface->getImage(0) : nullptr);
    }
    g_glowSurface0Alpha = createColorBuffer(w / 2, h / 2, twig::SURF_I8);
    for (int i = 0; i < kGlowLevels; ++i)
        g_glowSurface[i] = createColorBuffer(w >> (i + 1), h >> (i + 1), twig::SURF_RGBA8);
    return true;
}

void destroyGlowSurfaces() {
    for (twig::SurfaceResource*& s : g_glowSurface) {
        destroyColorBuffer(s);
        s = nullptr;
    }
}

twig::SurfaceResource* getGlowAlphaBackupSurface() { return g_glowAlphaBackupSurface; }
twig::SurfaceResource* getGlowColorBackupSurface() { return g_glowColorBackupSurface; }
twig::SurfaceResource* getGlowSurface0Alpha() { return g_glowSurface0Alpha; }
twig::SurfaceResource* getGlowSurface(int level) {
    return level >= 0 && level < kGlowLevels ? g_glowSurface[level] : nullptr;
}

}  // namespace rancid
