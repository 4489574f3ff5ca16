#include "platform/gx/DisplayList.h"

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"
#include "platform/os/OS.h"

namespace gx {

namespace {

bool isPrimitive(uint32_t cmd) {
    switch (cmd & kDlPrimitiveMask) {
        case GX_QUADS:
        case GX_TRIANGLES:
        case GX_TRIANGLESTRIP:
        case GX_TRIANGLEFAN:
        case GX_LINES:
        case GX_LINESTRIP:
        case GX_POINTS:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool runDisplayList(const uint8_t* list, uint32_t bytes) {
    invalidateVertexCache();
    uint32_t pos = 0;
    while (pos < bytes) {
        uint8_t cmd = list[pos];
        if (cmd == kDlNop || cmd == kDlInvalidateVtxCache) {
            if (cmd == kDlInvalidateVtxCache) invalidateVertexCache();
            ++pos;
            continue;
        }
        if (!isPrimitive(cmd)) {
            OSReport("GXCallDisplayList: unknown command 0x%02X at byte %u\n", cmd, pos);
            return false;
        }
        if (bytes - pos < 3) {
            OSReport("GXCallDisplayList: list ends inside a command at byte %u\n", pos);
            return false;
        }
        uint32_t fmt = cmd & kDlFormatMask;
        uint32_t count = static_cast<uint32_t>(list[pos + 1]) << 8 | list[pos + 2];
        pos += 3;
        uint64_t need = static_cast<uint64_t>(count) * vertexSize(fmt);
        if (need > bytes - pos) {
            OSReport("GXCallDisplayList: %u vertices overrun the list at byte %u\n", count,
                     pos - 3);
            return false;
        }
        beginPrimitive(cmd & kDlPrimitiveMask, fmt, count);
        vertexBytes(list + pos, static_cast<uint32_t>(need));
        endPrimitive();
        pos += static_cast<uint32_t>(need);
    }
    return true;
}

}  // namespace gx

void GXCallDisplayList(const void* list, uint32_t bytes) {
    gx::logCall("GXCallDisplayList", {bytes});
    uint64_t digest = gx::digestBytes(gx::kDigestSeed, static_cast<const uint8_t*>(list), bytes);
    gx::hashData(&digest, sizeof digest);
    gx::runDisplayList(static_cast<const uint8_t*>(list), bytes);
}
