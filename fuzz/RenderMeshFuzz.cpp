// Render meshes ("rdms") from random bytes, loaded through the real reader
// in a well-formed file: every malformed mesh must end in a fatal error at
// load, and every mesh that loads must draw through its material in a
// frame of the back end without a read out of range.
#include <vector>

#include "FuzzSupport.h"
#include "elem/mud/render/GameShader.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/RenderMeshResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/MeshWriter.h"
#include "reswrite/RenderMeshWriter.h"

namespace {

void draw(const twig::RenderMeshResource* mesh) {
    startRancidOnce();
    rancid::beginScene();
    rancid::setOrthoProjectionAndFrustum(0, 64, 0, 64, 0.5f, 100.0f);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
    rancid::setWorldMatrix(bent::Mat4f::identity);
    const auto* material = static_cast<const twig::GameShaderResource*>(mesh->getMaterial());
    rancid::RenderParams params = {rancid::RenderParams::DISPLAY_LIST, mesh->getPrimitive()};
    if (material != nullptr && mesh->hasGeometry()) {
        mud::GameShader shader;
        shader.initialize(*material, nullptr);
        shader.renderPrimitive(params, true);
        shader.renderPrimitiveNoSetup(params, false);
    }
    rancid::endScene(false);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "mesh", twig::makeTag('r', 'd', 'm', 's'),
                   [](const void* r) { draw(static_cast<const twig::RenderMeshResource*>(r)); });
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    // A small quad with its material inside the mesh, in two formats.
    std::vector<reswrite::MeshVertex> vs = {
        {{2, 2, -5}, {0, 0, 1}, {255, 0, 0, 255}, {0, 0}, {0, 0}},
        {{30, 2, -5}, {0, 0, 1}, {0, 255, 0, 255}, {1, 0}, {1, 0}},
        {{30, 30, -5}, {0, 0, 1}, {0, 0, 255, 255}, {1, 1}, {1, 1}},
        {{2, 30, -5}, {0, 0, 1}, {255, 255, 255, 255}, {0, 1}, {0, 1}}};
    for (unsigned format = 0; format < 2; ++format) {
        reswrite::DisplayListMeshDesc desc;
        desc.posFormat = format;
        reswrite::Blob mesh = reswrite::makeRenderMesh(vs, {0, 1, 2, 0, 2, 3}, desc);
        reswrite::GameShaderDesc m;
        m.flags = format ? 0x20 : 0x10;
        reswrite::Blob whole;
        size_t at = reswrite::putRenderMesh(whole, mesh);
        size_t material = reswrite::putAligned(whole, reswrite::makeGameShader(m), 32);
        whole.selfRel(at, material);
        out.push_back(whole.bytes);
    }
}
