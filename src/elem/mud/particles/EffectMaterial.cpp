#include "elem/mud/particles/EffectMaterial.h"

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/resdata/GameShaderResource.h"

namespace mud {

EffectMaterial::EffectMaterial() : resource(nullptr), drawable(nullptr), gameAlpha(1.0f) {}

void EffectMaterial::initialize(const twig::GameShaderResource* res, Renderable* d) {
    resource = res;
    drawable = d;
}

void EffectMaterial::renderStrip(const uint8_t* vertices, int vertexCount, const uint16_t* indices,
                                 int indexCount, bool clip) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    rancid::PixelShader& ps = shader;
    ps.goodDefault();
    float opacity = resource != nullptr ? bent::loadBEF32(resource->bytes() + 0x40) : 1.0f;
    ps.materialColor = bent::Color4f(1, 1, 1, opacity * gameAlpha);
    ps.useMaterialColor = 1;
    ps.textureCount = 0;
    ps.stageCount = 1;
    rancid::PixelShaderStage& s = ps.stages[0];
    s.colorArg1 = s.alphaArg1 = rancid::ARG_DIFFUSE;
    s.colorArg2 = s.alphaArg2 = rancid::ARG_FACTOR;
    s.colorOp = s.alphaOp = rancid::OP_MODULATE;
    ps.blendMode = rancid::BLEND_ALPHA;
    ps.alphaFunc = 0;
    uint32_t f = ps.flags & ~(rancid::PixelShader::FLAG_DEPTH_UPDATE |
                              rancid::PixelShader::FLAG_LIT | rancid::PixelShader::FLAG_CLIP);
    f |= rancid::PixelShader::FLAG_NO_CULL;
    if (clip) f |= rancid::PixelShader::FLAG_CLIP;
    ps.flags = f;
    {
        bent::ScopedCurrentHeap heap(-2);
        ps.setShader(false);
    }
    rancid::renderPrimitive(indexCount, indices, vertexCount, vertices, twig::VERTEX_VERBOSE,
                            twig::PRIM_TRIANGLE_STRIP, true);
}

void putVerboseVertex(uint8_t* x, const bent::Vec3f& p, const bent::Vec3f& n, uint32_t rgba,
                      float u0, float v0, float u1, float v1) {
    bent::storeBEF32(x, p.x);
    bent::storeBEF32(x + 4, p.y);
    bent::storeBEF32(x + 8, p.z);
    bent::storeBEF32(x + 12, n.x);
    bent::storeBEF32(x + 16, n.y);
    bent::storeBEF32(x + 20, n.z);
    bent::storeBE32(x + 24, rgba);
    bent::storeBEF32(x + 28, u0);
    bent::storeBEF32(x + 32, v0);
    bent::storeBEF32(x + 36, u1);
    bent::storeBEF32(x + 40, v1);
}

}  // namespace mud
