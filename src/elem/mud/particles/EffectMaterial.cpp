/*
 * Draws indexed triangle strips for effects, through a game shader when a material is bound and
 * through a plain vertex-colour shader otherwise. initialize binds the material and setGameAlpha
 * may come before or after it, as the alpha is stored and handed to the shader once there is one.
 * Callers lay out their vertices with putVerboseVertex, whose 44-byte format renderStrip relies
 * on.
 */
#include "elem/mud/particles/EffectMaterial.h"

#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/render/GameShader.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/MeshPrimitive.h"

namespace mud {

EffectMaterial::EffectMaterial()
    : resource(nullptr), drawable(nullptr), gameAlpha(1.0f), gameShader(nullptr) {}

// The shader is owned here; the resource and drawable are only borrowed.
EffectMaterial::~EffectMaterial() { delete gameShader; }

void EffectMaterial::initialize(const twig::GameShaderResource* res, Renderable* d) {
    resource = res;
    drawable = d;
    // A null resource keeps an existing shader for later reuse, which is why renderStrip tests the
    // resource as well.
    if (res == nullptr) return;
    if (gameShader == nullptr) gameShader = new GameShader;
    gameShader->initialize(*res, d);
    gameShader->setGameAlpha(gameAlpha);
}

void EffectMaterial::setGameAlpha(float a) {
    gameAlpha = a;
    if (gameShader != nullptr) gameShader->setGameAlpha(a);
}

void EffectMaterial::renderStrip(const uint8_t* vertices, int vertexCount, const uint16_t* indices,
                                 int indexCount, bool clip) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (resource != nullptr && gameShader != nullptr) {
        const uint32_t recordBytes = 64;
        const uint32_t vertexBytes = 44u * uint32_t(vertexCount);
        const uint32_t indexBytes = 2u * uint32_t(indexCount);
        // One block holds record, vertices, then indices: 4 vertices and 4 indices take 64 + 176 +
        // 8 = 248 bytes. The indices come last because an odd count would leave vertices after
        // them off a 4-byte boundary.
        uint8_t* block = static_cast<uint8_t*>(
            rancid_internals::getOutBuffer(int(recordBytes + vertexBytes + indexBytes)));
        if (block == nullptr) return;
        uint8_t* v = block + recordBytes;
        uint8_t* ix = v + vertexBytes;
        // Both arrays are already big-endian, so they are copied as raw bytes.
        std::memcpy(v, vertices, vertexBytes);
        std::memcpy(ix, indices, indexBytes);
        // Clears the record first, so the fields not set below are zero.
        std::memset(block, 0, recordBytes);
        bent::storeBE32(block + 0x00, twig::PRIM_TRIANGLE_STRIP);
        bent::storeBE32(block + 0x04, uint32_t(indexCount));
        bent::storeSelfRel(block + 0x08, ix);
        bent::storeBE32(block + 0x0C, uint32_t(vertexCount));
        bent::storeBE32(block + 0x10, twig::VERTEX_VERBOSE);
        bent::storeSelfRel(block + 0x14, v);
        bent::storeBEF32(block + 0x24, 1.0f);
        gameShader->initialize(*resource, drawable);
        rancid::RenderParams params = {rancid::RenderParams::IMMEDIATE,
                                       reinterpret_cast<const twig::MeshPrimitive*>(block)};
        gameShader->renderPrimitive(params, clip);
        return;
    }
    rancid::PixelShader& ps = plain;
    // The plain shader is set up afresh for every strip, so nothing carries over from the last
    // one.
    ps.goodDefault();
    ps.materialColor = bent::Color4f(1, 1, 1, gameAlpha);
    ps.useMaterialColor = 1;
    ps.textureCount = 0;
    ps.stageCount = 1;
    rancid::PixelShaderStage& s = ps.stages[0];
    // Multiplies vertex colour by a factor of white with the game alpha: colours pass unchanged,
    // and a vertex alpha of 0.5 at game alpha 0.5 gives 0.25.
    s.colorArg1 = s.alphaArg1 = rancid::ARG_DIFFUSE;
    s.colorArg2 = s.alphaArg2 = rancid::ARG_FACTOR;
    s.colorOp = s.alphaOp = rancid::OP_MODULATE;
    ps.blendMode = rancid::BLEND_ALPHA;
    ps.alphaFunc = 0;
    // Clipping is cleared with the rest and put back only if this call asks for it.
    uint32_t f = ps.flags & ~(rancid::PixelShader::FLAG_DEPTH_UPDATE |
                              rancid::PixelShader::FLAG_LIT | rancid::PixelShader::FLAG_CLIP);
    f |= rancid::PixelShader::FLAG_NO_CULL;
    if (clip) f |= rancid::PixelShader::FLAG_CLIP;
    ps.flags = f;
    {
        // The braces limit the heap switch to setShader and end it before the draw.
        bent::ScopedCurrentHeap heap(-2);
        ps.setShader(false);
    }
    rancid::renderPrimitive(indexCount, indices, vertexCount, vertices, twig::VERTEX_VERBOSE,
                            twig::PRIM_TRIANGLE_STRIP, true);
}

// Writes exactly 44 bytes, which must match the stride in renderStrip. The colour is stored as one
// word with red in the top byte, so 0xFF000080 is half-transparent red.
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
