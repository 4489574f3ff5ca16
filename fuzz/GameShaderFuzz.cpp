// Materials ("gshd") from random bytes, loaded through the real reader in a
// well-formed file: every malformed material must end in a fatal error at
// load, and every material that loads must build its game shader for its
// kind, with fades and shadow stages, without a read out of range.
#include <vector>

#include "FuzzSupport.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Shadow.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/GameShaderWriter.h"

namespace {

void build(const twig::GameShaderResource* r) {
    mud::GameShader shader;
    mud::Shadow shadow;
    shadow.lastUpdateFrame = mud::g_currentFrame;
    mud::Shadow* list[1] = {&shadow};
    for (float fade : {1.0f, 0.5f}) {
        shader.initialize(*r, nullptr);
        shader.setShadows(list, 1);
        shader.setGameAlpha(fade);
        shader.setLodAlpha(fade);
        shader.validateReally();
        shader.hasAlpha();
        shader.checkAlpha(4);
    }
    mud::advanceTextureAnimClock(1.5f);
    shader.initialize(*r, nullptr);
    shader.validateReally();
    twig::GameShaderResource::isKnownBlend(r->getBlend());
    r->isEqual(*r);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "material", twig::makeTag('g', 's', 'h', 'd'),
                   [](const void* r) { build(static_cast<const twig::GameShaderResource*>(r)); });
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    // One material of each family: textured and lit, named textures,
    // scrolling, the water wave and a projector.
    const int kinds[] = {0, 3, 6, 9, 10, 11, 15, 17, 18, 19, 21, 25};
    for (int kind : kinds) {
        reswrite::GameShaderDesc d;
        d.kind = kind;
        d.flags = kind % 2 ? 0x10 : 0x120;
        d.textureCount = kind == 18 || kind == 19 ? 1 : 4;
        d.blend = kind == 18 ? 2 : 500;
        d.slots[0].surfaceName = "textures/stone";
        d.slots[1].scrollU = 0.25f;
        d.slots[2].frameRate = 12.0f;
        d.slots[3].matrixMode = 2;
        d.slots[1].rotation = 0.005f;
        d.slots[0].scale = 2.0f;
        out.push_back(reswrite::makeGameShader(d).bytes);
    }
}
