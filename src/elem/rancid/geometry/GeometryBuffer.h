#pragma once

#include <cstdint>

// The one linear buffer for per-frame data the processor writes for the
// GPU (skinned vertices, computed texture coordinates and colours). Reset
// at each beginScene; endScene waits for the GPU, so no double buffering.
namespace rancid {

// Before start-up; 0 keeps the default of 501,760 bytes.
void setGamecubeGeometryBufferSize(int bytes);

}  // namespace rancid

namespace rancid_internals {

void initGeometryBuffer();
void freeGeometryBuffer();
void resetGeometryBuffer();
// 32-byte aligned room for this frame, or null when the buffer is full.
void* allocGeometry(uint32_t bytes);
// bytes rounded up to a multiple of 32, or null when the buffer would
// overflow (the fill position then stays).
void* getOutBuffer(int bytes);
uint32_t geometryBufferUsed();
uint32_t geometryBufferSize();

}  // namespace rancid_internals
