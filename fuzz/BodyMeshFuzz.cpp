// Body meshes ("bmsh") from random bytes, with their materials inside, in a
// file beside a body of two bones whose two levels of detail are that mesh,
// loaded through the real reader: every malformed mesh must end in a fatal
// error at load, and every mesh that loads must be skinned to a posed
// skeleton and drawn in each pass without a read out of range.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/resdata/BodyResource.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/BodyWriter.h"
#include "reswrite/RenderMeshWriter.h"

namespace {

void startBackend() {
    static bool started = false;
    if (started) return;
    started = true;
    startRancidOnce();
    rancid::installSkinKernel();
}

reswrite::BodyDesc skeleton() {
    reswrite::BodyDesc d;
    reswrite::BoneDesc root;
    root.name = "root";
    reswrite::BoneDesc tip;
    tip.name = "tip";
    tip.parent = 0;
    tip.bind[9] = 2;
    d.bones = {root, tip};
    return d;
}

void skinAndDraw(const twig::IndexResource* index) {
    const twig::IndexResource::Entry* e = index->findResource("body");
    if (e == nullptr) return;
    const auto* body = static_cast<const twig::BodyResource*>(e->getData());
    startBackend();
    static std::vector<char> scratch(0x40000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    bent::Scheduler sched;
    rancid::beginScene();
    rancid::setViewport(0, 0, 128, 128);
    rancid::setOrthoProjectionAndFrustum(0, 128, 0, 128, 0.5f, 100.0f);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
    rancid::setWorldMatrix(bent::Mat4f::identity);
    {
        mud::Body b(body, &sched);
        // The tip bent away from its bind pose, so the skin moves.
        if (mud::Bone* tip = b.getBone("tip")) {
            tip->local = bent::Mat4f::identity;
            tip->local.m[3][0] = 3.0f;
            tip->local.m[3][1] = -2.0f;
            tip->localFrozen = 1;
        }
        bent::Mat4f root = bent::Mat4f::identity;
        root.m[3][0] = 40.0f;
        root.m[3][1] = 40.0f;
        root.m[3][2] = -2.0f;
        b.syncSkeleton(root, 0);
        b.lodLevel = 0;
        b.UpdateBonesLod();
        struct Pass {
            bool alpha, dark;
            float fade, lod;
        };
        for (const Pass& p : {Pass{false, false, 1.0f, 0.0f}, Pass{true, false, 1.0f, 0.3f},
                              Pass{true, false, 0.5f, 1.0f}, Pass{false, true, 1.0f, 0.0f}})
            b.renderSelf(nullptr, p.alpha, p.dark, p.fade, p.lod);
    }
    rancid::endScene(false);
    rancid::PixelShader::invalidateTextureCache();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    reswrite::ResourceFileWriter w;
    reswrite::Blob mesh;
    mesh.putBytes(data, size);
    const int m = w.addResource("mesh", twig::makeTag('b', 'm', 's', 'h'), mesh);
    reswrite::addBody(w, "body", skeleton(), {m, m});
    loadAsFile(w.build(), skinAndDraw);
    return 0;
}

namespace {

reswrite::MeshVertex vertex(float x, float y, uint8_t shade) {
    reswrite::MeshVertex v = {
        {x, y, -1}, {0, 0, 1}, {shade, 255, 255, 255}, {x / 16, y / 16}, {0, 0}};
    return v;
}

// A strip of four quads across the two bones: the first two on the root,
// the last two on the tip.
reswrite::BodyPieceDesc strip(unsigned fractionBits, std::vector<int32_t> palette) {
    reswrite::BodyPieceDesc p;
    p.palette = std::move(palette);
    for (int i = 0; i < 5; ++i) {
        p.vertices.push_back(vertex(float(4 * i), 0, uint8_t(50 * i)));
        p.vertices.push_back(vertex(float(4 * i), 6, uint8_t(50 * i)));
    }
    for (uint16_t q = 0; q < 4; ++q) {
        const uint16_t a = uint16_t(2 * q);
        p.indices.insert(p.indices.end(), {a, uint16_t(a + 2), uint16_t(a + 3), a, uint16_t(a + 3),
                                           uint16_t(a + 1)});
    }
    p.groups = {{0, 0, 4}, {1, 4, 6}};
    p.fractionBits = fractionBits;
    return p;
}

// The mesh with each piece's material placed after it and named by the
// piece.
std::vector<uint8_t> meshWithMaterials(const reswrite::BodyMeshDesc& d) {
    reswrite::Blob b = reswrite::makeBodyMesh(d);
    const size_t pieces = 16;
    for (size_t i = 0; i < d.pieces.size(); ++i) {
        const size_t at = reswrite::putAligned(
            b, reswrite::makeBodyMaterial(d.materials[size_t(d.pieces[i].material)]), 32);
        b.selfRel(pieces + reswrite::kBodyMeshPieceSize * i + 36, at);
    }
    return b.bytes;
}

}  // namespace

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    {
        // One lit piece over both bones.
        reswrite::BodyMeshDesc d;
        reswrite::BodyMaterialDesc lit;
        lit.flags = 0x10;
        d.materials = {lit};
        d.pieces = {strip(8, {0, 1})};
        out.push_back(meshWithMaterials(d));
    }
    {
        // Two pieces, the second blended with its palette the other way
        // round and a palette entry without a bone, at another scale.
        reswrite::BodyMeshDesc d;
        d.vertexScale = 0.5f;
        reswrite::BodyMaterialDesc plain, blended;
        blended.alpha = 0.5f;
        blended.blend = 4;
        d.materials = {plain, blended};
        reswrite::BodyPieceDesc second = strip(4, {1, 0, -1});
        second.material = 1;
        d.pieces = {strip(6, {0, 1}), second};
        out.push_back(meshWithMaterials(d));
    }
}
