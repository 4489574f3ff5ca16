#include "platform/gx/GXTexture.h"

#include "platform/gx/GXInternal.h"
#include "platform/gx/TextureUnit.h"

namespace gx {

void initTextureState() {}

const TexUnit& texUnit(int) {
    static const TexUnit none{};
    return none;
}

uint32_t sampleTexture(const TexUnit&, float, float, float) { return 0; }

void encodeTexels(const uint32_t*, int, int, uint32_t, void*) {}

void decodeTexels(const void*, int, int, uint32_t, const void*, uint32_t, uint32_t*) {}

}  // namespace gx
