/*
 * Checks body meshes, bodies and body animations as they load, and keeps a sorted list of the
 * meshes now in memory. The mesh hook adds an address once its checks are done and takes it out on
 * unload. The body hook hands isLoadedBodyMesh to its own check, so a mesh has to be listed before
 * the body that uses it is tested.
 */
#include "elem/mud/body/BodyLoadHook.h"

#include <algorithm>
#include <vector>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/render/MeshLoadHook.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/BodyAnimResource.h"
#include "elem/resdata/BodyMeshResource.h"
#include "elem/resdata/BodyResource.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace mud {

namespace {

// A negative size counts as empty. Cast directly, -1 would become the largest size_t and let the
// checks read far past the data.
size_t sizeOf(int size) { return size < 0 ? 0 : static_cast<size_t>(size); }

// The loaded body meshes, by address; outlives level heaps.
std::vector<const void*>& loadedMeshes() {
    // The vector is made on first use and never deleted, so an unload late in program exit still
    // finds it.
    static std::vector<const void*>* s = [] {
        bent::ScopedCurrentHeap none(-2);
        return new std::vector<const void*>();
    }();
    return *s;
}

class BodyMeshHook : public ResourceLoadHookBase {
public:
    BodyMeshHook() : ResourceLoadHookBase(twig::makeTag('b', 'm', 's', 'h')) {}
    void onLoad(void* data, int size) override {
        if (const char* why = twig::BodyMeshResource::findFault(data, sizeOf(size)))
            bent::die("Bad body mesh: %s.", why);
        if (const char* why = findBodyMeshSkinFault(data, sizeOf(size)))
            bent::die("Bad body mesh: %s.", why);
        checkBodyMeshMaterials(data, sizeOf(size));
        // Inserting can reallocate the vector, so the heap is switched here too, not only where
        // the vector is made.
        bent::ScopedCurrentHeap none(-2);
        std::vector<const void*>& v = loadedMeshes();
        // Inserting at the lower bound keeps the addresses ascending, which the binary searches in
        // onUnload and isLoadedBodyMesh rely on.
        v.insert(std::lower_bound(v.begin(), v.end(), data), data);
    }
    void onUnload(void* data, int) override {
        std::vector<const void*>& v = loadedMeshes();
        auto it = std::lower_bound(v.begin(), v.end(), static_cast<const void*>(data));
        // lower_bound gives the first address not below data, which may belong to another mesh.
        // The equality test leaves the list alone when data was never added.
        if (it != v.end() && *it == data) v.erase(it);
    }
};

class BodyHook : public ResourceLoadHookBase {
public:
    BodyHook() : ResourceLoadHookBase(twig::makeTag('b', 'o', 'd', 'y')) {}
    void onLoad(void* data, int size) override {
        if (const char* why = twig::BodyResource::findFault(data, sizeOf(size), isLoadedBodyMesh))
            bent::die("Bad body: %s.", why);
    }
};

class BodyAnimHook : public ResourceLoadHookBase {
public:
    BodyAnimHook() : ResourceLoadHookBase(twig::makeTag('b', 'a', 'n', 'm')) {}
    void onLoad(void* data, int size) override {
        if (const char* why = twig::BodyAnimResource::findFault(data, sizeOf(size)))
            bent::die("Bad body animation: %s.", why);
    }
};

}  // namespace

void installBodyLoadHooks() {
    // Function statics are built once, so calling this again registers nothing twice.
    static BodyMeshHook meshes;
    static BodyHook bodies;
    static BodyAnimHook anims;
}

bool isLoadedBodyMesh(const void* mesh) {
    const std::vector<const void*>& v = loadedMeshes();
    return std::binary_search(v.begin(), v.end(), mesh);
}

}  // namespace mud
