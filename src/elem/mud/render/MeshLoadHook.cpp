#include "elem/mud/render/MeshLoadHook.h"

#include <set>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/BodyMeshResource.h"
#include "elem/resdata/GameCubeDisplayList.h"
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

bool overlaps(const void* a, size_t aSize, const void* b, size_t bSize) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    return x < y + bSize && y < x + aSize;
}

// The first used slot (slot 0 always counts) that names its surface
// directly and names no loaded surface record, or -1. Such a pointer is
// followed and written through as the material draws.
int strayTextureSlot(const twig::GameShaderResource* r) {
    int n = r->getTextureCount();
    for (int i = 0; i < (n > 0 ? n : 1); ++i) {
        const twig::GameShaderTexture& t = r->getTexture(i);
        const void* s = t.getReference();
        if (!t.isByName() && s != nullptr && !loadedSurfaces().has(s)) return i;
    }
    return -1;
}

// A mesh's material is a loaded material, or lies inside the mesh, sound,
// with its surfaces loaded.
const char* meshMaterialFault(const void* m, const void* data, size_t size, int* slot) {
    *slot = -1;
    if (m == nullptr) return nullptr;
    if (!within(m, data, size)) return loadedMaterials().has(m) ? nullptr : "is no loaded material";
    const size_t left = size - static_cast<size_t>(static_cast<const uint8_t*>(m) -
                                                   static_cast<const uint8_t*>(data));
    if (left < twig::GameShaderResource::kSize) return "runs outside the mesh";
    if (twig::GameShaderResource::findFault(m, left) != nullptr) return "is unsound";
    *slot = strayTextureSlot(static_cast<const twig::GameShaderResource*>(m));
    return *slot >= 0 ? "names no loaded surface" : nullptr;
}

// A material inside a render mesh that shares bytes with the mesh's header
// (its material reference and primitive record) or its display list's
// array header: drawing writes the material's animated word and flags,
// which would change the references every draw reads again.
bool overMeshRecords(const void* m, const twig::RenderMeshResource* mesh) {
    const size_t kMaterial = twig::GameShaderResource::kSize;
    if (overlaps(m, kMaterial, mesh->bytes(),
                 twig::RenderMeshResource::kPrimitiveOffset + twig::MeshPrimitive::kSize))
        return true;
    return mesh->hasGeometry() && overlaps(m, kMaterial, mesh->getPrimitive()->getVertices(),
                                           twig::GameCubeDisplayList::kSize);
}

class RenderMeshLoadHook : public ResourceLoadHookBase {
public:
    RenderMeshLoadHook() : ResourceLoadHookBase(twig::makeTag('r', 'd', 'm', 's')) {}
    void onLoad(void* data, int size) override {
        size_t n = sizeOf(size);
        twig::RenderMeshResource::validate(data, n);
        const auto* mesh = static_cast<const twig::RenderMeshResource*>(data);
        const void* m = mesh->getMaterial();
        if (m != nullptr && within(m, data, n) && overMeshRecords(m, mesh))
            bent::die("Bad render mesh: its material lies over the mesh's records.");
        int slot;
        if (const char* why = meshMaterialFault(m, data, n, &slot)) {
            if (slot >= 0) bent::die("Bad render mesh: texture %d of its material %s.", slot, why);
            bent::die("Bad render mesh: its material %s.", why);
        }
    }
};

class MaterialLoadHook : public ResourceLoadHookBase {
public:
    MaterialLoadHook() : ResourceLoadHookBase(twig::makeTag('g', 's', 'h', 'd')) {}
    void onLoad(void* data, int size) override {
        twig::GameShaderResource::validate(data, sizeOf(size));
        int slot = strayTextureSlot(static_cast<const twig::GameShaderResource*>(data));
        if (slot >= 0) bent::die("Bad material: texture %d is no loaded surface.", slot);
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

namespace {

// Whether a skin header or one of its group records shares bytes with the
// material at m.
bool overSkin(const void* m, size_t bytes, const twig::SkHeader* h) {
    if (overlaps(m, bytes, h, twig::SkHeader::kSize)) return true;
    const struct {
        uint32_t count;
        const uint8_t* records;
        uint32_t recordSize;
    } groups[] = {
        {h->getOneBoneCount(), h->getOneBoneGroups(), twig::SkHeader::kOneBoneRecord},
        {h->getTwoBoneCount(), h->getTwoBoneGroups(), twig::SkHeader::kTwoBoneRecord},
        {h->getAccCount(), h->getAccGroups(), twig::SkHeader::kAccRecord},
    };
    for (const auto& g : groups)
        if (g.count > 0 && overlaps(m, bytes, g.records, size_t(g.count) * g.recordSize))
            return true;
    return false;
}

// A material inside the mesh that shares bytes with the mesh's header, its
// pieces, a palette, a skin header or its group records: the words drawing
// writes into a material (its animated word, its flags, its colours) would
// change the references and counts every draw reads again.
bool overMeshRecords(const void* m, const twig::BodyMeshResource* mesh) {
    const size_t kMaterial = twig::GameShaderResource::kSize;
    const int pieces = mesh->getPieceCount();
    if (overlaps(m, kMaterial, mesh->bytes(), 12) ||
        overlaps(m, kMaterial, mesh->getPiece(0), size_t(pieces) * kPieceSize))
        return true;
    for (int i = 0; i < pieces; ++i) {
        const twig::BodyMeshPiece* p = mesh->getPiece(i);
        const int n = p->getPaletteSize();
        if (n > 0 && overlaps(m, kMaterial, bent::loadSelfRel(p->bytes() + 8), size_t(n) * 4))
            return true;
        if (const twig::SkHeader* skin = p->getSkin())
            if (overSkin(m, kMaterial, skin)) return true;
    }
    return false;
}

}  // namespace

void checkBodyMeshMaterials(const void* data, size_t size) {
    const twig::BodyMeshResource* mesh = static_cast<const twig::BodyMeshResource*>(data);
    for (int i = 0; i < mesh->getPieceCount(); ++i) {
        const void* m = mesh->getPiece(i)->getMaterial();
        if (m != nullptr && within(m, data, size) && overMeshRecords(m, mesh))
            bent::die("Bad body mesh: the material of piece %d lies over the mesh's records.", i);
        int slot;
        const char* why = meshMaterialFault(m, data, size, &slot);
        if (why != nullptr && slot >= 0)
            bent::die("Bad body mesh: texture %d of the material of piece %d %s.", slot, i, why);
        if (why != nullptr) bent::die("Bad body mesh: the material of piece %d %s.", i, why);
    }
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
