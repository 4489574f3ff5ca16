#include "elem/mud/render/MeshLoadHook.h"

#include <set>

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

// Resources that have been checked and are still loaded, by address: a
// reference from one resource to another must name one of them.
class LoadedSet {
public:
    void add(const void* p) { m_set.insert(p); }
    void remove(const void* p) { m_set.erase(p); }
    bool has(const void* p) const { return m_set.count(p) != 0; }

private:
    std::set<const void*> m_set;
};

LoadedSet& loadedSurfaces() {
    static LoadedSet s;
    return s;
}
LoadedSet& loadedMaterials() {
    static LoadedSet s;
    return s;
}

bool within(const void* p, const void* data, size_t size) {
    const uint8_t* a = static_cast<const uint8_t*>(p);
    const uint8_t* b = static_cast<const uint8_t*>(data);
    return a >= b && a < b + size;
}

class RenderMeshLoadHook : public ResourceLoadHookBase {
public:
    RenderMeshLoadHook() : ResourceLoadHookBase(twig::makeTag('r', 'd', 'm', 's')) {}
    void onLoad(void* data, int size) override {
        size_t n = sizeOf(size);
        twig::RenderMeshResource::validate(data, n);
        const void* m = static_cast<const twig::RenderMeshResource*>(data)->getMaterial();
        if (m != nullptr && !within(m, data, n) && !loadedMaterials().has(m))
            bent::die("Bad render mesh: its material is no loaded material.");
    }
};

class MaterialLoadHook : public ResourceLoadHookBase {
public:
    MaterialLoadHook() : ResourceLoadHookBase(twig::makeTag('g', 's', 'h', 'd')) {}
    void onLoad(void* data, int size) override {
        twig::GameShaderResource::validate(data, sizeOf(size));
        const twig::GameShaderResource* r = static_cast<const twig::GameShaderResource*>(data);
        int n = r->getTextureCount();
        for (int i = 0; i < (n > 0 ? n : 1); ++i) {
            const twig::GameShaderTexture& t = r->getTexture(i);
            const void* s = t.getReference();
            if (!t.isByName() && s != nullptr && !loadedSurfaces().has(s))
                bent::die("Bad material: texture %d is no loaded surface.", i);
        }
        loadedMaterials().add(data);
    }
    void onUnload(void* data, int) override { loadedMaterials().remove(data); }
};

}  // namespace

void noteSurfaceLoaded(const void* surface, bool loaded) {
    if (loaded)
        loadedSurfaces().add(surface);
    else
        loadedSurfaces().remove(surface);
}

void installMeshLoadHooks() {
    static RenderMeshLoadHook meshes;
    static MaterialLoadHook materials;
}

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
