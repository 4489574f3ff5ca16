#include "elem/mud/render/MeshLoadHook.h"

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/MeshPrimitive.h"
#include "elem/resdata/RenderMeshResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "elem/resdata/SkHeader.h"

namespace mud {

namespace {

constexpr size_t kPieceSize = 40;

size_t sizeOf(int size) { return size < 0 ? 0 : static_cast<size_t>(size); }

class RenderMeshLoadHook : public ResourceLoadHookBase {
public:
    RenderMeshLoadHook() : ResourceLoadHookBase(twig::makeTag('r', 'd', 'm', 's')) {}
    void onLoad(void* data, int size) override {
        twig::RenderMeshResource::validate(data, sizeOf(size));
    }
};

class MaterialLoadHook : public ResourceLoadHookBase {
public:
    MaterialLoadHook() : ResourceLoadHookBase(twig::makeTag('g', 's', 'h', 'd')) {}
    void onLoad(void* data, int size) override {
        twig::GameShaderResource::validate(data, sizeOf(size));
    }
};

class BodyMeshLoadHook : public ResourceLoadHookBase {
public:
    BodyMeshLoadHook() : ResourceLoadHookBase(twig::makeTag('b', 'm', 's', 'h')) {}
    void onLoad(void* data, int size) override {
        if (const char* why = findBodyMeshSkinFault(data, sizeOf(size)))
            bent::die("Bad body mesh: %s.", why);
    }
};

RenderMeshLoadHook s_renderMeshLoadHook;
MaterialLoadHook s_materialLoadHook;
BodyMeshLoadHook s_bodyMeshLoadHook;

}  // namespace

const char* findBodyMeshSkinFault(const void* data, size_t size) {
    if (data == nullptr || size < 12) return "shorter than its header";
    const uint8_t* b = static_cast<const uint8_t*>(data);
    int32_t pieces = bent::loadBES32(b);
    if (pieces < 0) return "negative piece count";
    if (pieces == 0) return nullptr;
    const uint8_t* list = static_cast<const uint8_t*>(bent::loadSelfRel(b + 4));
    if (!twig::inside(list, uint64_t(pieces) * kPieceSize, data, size))
        return "pieces outside the resource";
    for (int32_t i = 0; i < pieces; ++i) {
        const uint8_t* piece = list + kPieceSize * i;
        int32_t palette = bent::loadBES32(piece + 4);
        if (palette < 0 || palette > twig::SkHeader::kMaxBones)
            return "palette size outside 0..128";
        const void* header = bent::loadSelfRel(piece + 24);
        if (header == nullptr) continue;
        if (const char* f = twig::SkHeader::findFault(header, data, size, palette)) return f;
    }
    return nullptr;
}

}  // namespace mud
