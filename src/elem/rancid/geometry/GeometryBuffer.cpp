/*
 * Hands out pieces of one block by moving a fill position forward; pieces are not freed singly,
 * and a reset makes the whole block available again, so earlier pointers must no longer be used.
 */
#include "elem/rancid/geometry/GeometryBuffer.h"

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

namespace {

constexpr uint32_t kDefaultSize = 501760;
constexpr uint32_t kAlign = 32;

uint32_t s_geometryBufferSize = 0;
uint8_t* s_geometryBuffer = nullptr;
uint32_t s_used = 0;

}  // namespace

namespace rancid {

void setGamecubeGeometryBufferSize(int bytes) {
    // Must precede initGeometryBuffer: this is also the limit allocGeometry checks, and changing
    // it does not resize the block.
    s_geometryBufferSize = bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
}

}  // namespace rancid

namespace rancid_internals {

void initGeometryBuffer() {
    if (s_geometryBuffer != nullptr) return;
    uint32_t size = s_geometryBufferSize != 0 ? s_geometryBufferSize : kDefaultSize;
    s_geometryBuffer =
        static_cast<uint8_t*>(bent::bent_aligned_malloc(kAlign, size, -1, __FILE__, __LINE__));
    if (s_geometryBuffer == nullptr) bent::die("Out of memory for the geometry buffer.");
    s_geometryBufferSize = size;
    s_used = 0;
}

void freeGeometryBuffer() {
    bent::bent_aligned_free(s_geometryBuffer);
    s_geometryBuffer = nullptr;
    s_used = 0;
}

void resetGeometryBuffer() { s_used = 0; }

void* allocGeometry(uint32_t bytes) {
    // Rounds up to 32: a fill position of 40 starts the next piece at 64.
    uint32_t at = (s_used + kAlign - 1) & ~(kAlign - 1);
    // Comparing with the room left, after checking at, keeps a huge request from wrapping around.
    if (s_geometryBuffer == nullptr || at > s_geometryBufferSize ||
        bytes > s_geometryBufferSize - at)
        return nullptr;
    s_used = at + bytes;
    return s_geometryBuffer + at;
}

void* getOutBuffer(int bytes) {
    if (bytes < 0) return nullptr;
    return allocGeometry((static_cast<uint32_t>(bytes) + kAlign - 1) & ~(kAlign - 1));
}

uint32_t geometryBufferUsed() { return s_used; }
uint32_t geometryBufferSize() { return s_geometryBuffer != nullptr ? s_geometryBufferSize : 0; }

}  // namespace rancid_internals
