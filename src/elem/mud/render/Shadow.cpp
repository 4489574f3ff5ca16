#include "elem/mud/render/Shadow.h"

#include <memory>

namespace mud {

namespace {

std::unique_ptr<uint8_t[]> s_buffer;

}  // namespace

void Shadow::initShadows() {
    if (s_buffer) return;
    s_buffer.reset(new uint8_t[kBufferSize * kBufferSize * 4]());
}

const uint8_t* Shadow::getSharedBuffer() { return s_buffer.get(); }

}  // namespace mud
