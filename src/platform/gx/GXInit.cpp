#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXInternal.h"
#include "platform/gx/Raster.h"

namespace {

GXFifoObj s_fifo;
GXWarningLevel s_verifyLevel = GX_WARN_NONE;
GXVerifyCallback s_verifyCallback = nullptr;

}  // namespace

GXFifoObj* GXInit(void* base, uint32_t size) {
    s_fifo.base = base;
    s_fifo.size = size;
    gx::initPixelState();
    gx::initGeometryState();
    gx::initTextureState();
    gx::logCall("GXInit", {size});
    return &s_fifo;
}

// Commands run as they are made, so sending them needs no work.
void GXFlush() { gx::logCall("GXFlush", {}); }

void GXDrawDone() {
    gx::logCall("GXDrawDone", {});
    gx::rasterFinish();
}

void GXSetDrawDone() { gx::logCall("GXSetDrawDone", {}); }

void GXWaitDrawDone() { gx::rasterFinish(); }

// Copies finish before they return, so a later draw always sees them.
void GXPixModeSync() { gx::logCall("GXPixModeSync", {}); }

void GXSetMisc(GXMiscToken token, uint32_t value) { gx::logCall("GXSetMisc", {token, value}); }

// Nothing is verified on the host; the level and callback are kept.
void GXSetVerifyLevel(GXWarningLevel level) {
    gx::logCall("GXSetVerifyLevel", {level});
    s_verifyLevel = level;
}

GXVerifyCallback GXSetVerifyCallback(GXVerifyCallback cb) {
    GXVerifyCallback old = s_verifyCallback;
    s_verifyCallback = cb;
    (void)s_verifyLevel;
    return old;
}
