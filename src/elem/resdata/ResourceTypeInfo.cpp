#include "elem/resdata/ResourceTypeInfo.h"

#include <algorithm>
#include <vector>

#include "elem/bent/core/Die.h"

namespace twig {

namespace {

constexpr unsigned kBuckets = 23;

struct Entry {
    ResourceTypeInfo info;
    Entry* chain;
};

// Made on the first registration, which happens during static
// initialisation; freed at exit.
struct Registry {
    Entry* buckets[kBuckets] = {};
    std::vector<ResourceTypeInfo*> sorted;

    ~Registry() {
        for (Entry*& head : buckets) {
            while (Entry* e = head) {
                head = e->chain;
                delete e;
            }
        }
    }

    Entry* lookup(uint32_t tag) const {
        for (Entry* e = buckets[tag % kBuckets]; e != nullptr; e = e->chain)
            if (e->info.tag == tag) return e;
        return nullptr;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void ResourceTypeInfo::declare(unsigned int tag, int version, int alignment) {
    Registry& r = registry();
    if (r.lookup(tag) != nullptr) return;
    Entry* e = new Entry{ResourceTypeInfo{tag, version, alignment}, r.buckets[tag % kBuckets]};
    r.buckets[tag % kBuckets] = e;
    r.sorted.push_back(&e->info);
    std::sort(r.sorted.begin(), r.sorted.end(),
              [](const ResourceTypeInfo* a, const ResourceTypeInfo* b) { return a->tag < b->tag; });
}

ResourceTypeInfo* ResourceTypeInfo::findz(unsigned int tag) {
    Entry* e = registry().lookup(tag);
    return e != nullptr ? &e->info : nullptr;
}

ResourceTypeInfo* ResourceTypeInfo::find(unsigned int tag) {
    ResourceTypeInfo* info = findz(tag);
    if (info == nullptr) {
        char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                        static_cast<char>(tag >> 8), static_cast<char>(tag), 0};
        bent::die("unknown resource typecode: %.4s", name);
    }
    return info;
}

ResourceTypeInfo* ResourceTypeInfo::byindex(int i) {
    Registry& r = registry();
    if (i < 0 || i >= static_cast<int>(r.sorted.size())) return nullptr;
    return r.sorted[i];
}

}  // namespace twig

namespace twig {

// The resource types of this program. Units that interpret a type may
// register it again with the same values.
namespace {
const ResourceTypeRegistrar SurfaceResource_type(makeTag('s', 'u', 'r', 'f'), 35, 128);
const ResourceTypeRegistrar GameShaderResource_type(makeTag('g', 's', 'h', 'd'), 12, 32);
const ResourceTypeRegistrar RenderMeshResource_type(makeTag('r', 'd', 'm', 's'), 52, 64);
const ResourceTypeRegistrar FontResource_type(makeTag('f', 'o', 'n', 't'), 1, 32);
const ResourceTypeRegistrar LevelResource_type(makeTag('l', 'e', 'v', 'l'), 96, 32);
const ResourceTypeRegistrar CollisionSectionResource_type(makeTag('t', 'e', 'r', 'n'), 11, 32);
const ResourceTypeRegistrar NodeGraphResource_type(makeTag('n', 'o', 'd', 'e'), 189, 32);
const ResourceTypeRegistrar NodeGraphDebugResource_type(makeTag('n', 'd', 'b', 'g'), 4, 32);
const ResourceTypeRegistrar BodyResource_type(makeTag('b', 'o', 'd', 'y'), 65, 32);
const ResourceTypeRegistrar BodyMeshResource_type(makeTag('b', 'm', 's', 'h'), 34, 32);
const ResourceTypeRegistrar BodyAnimResource_type(makeTag('b', 'a', 'n', 'm'), 15, 32);
const ResourceTypeRegistrar IndexResource_type(makeTag('i', 'n', 'd', 'x'), 4, 8);
const ResourceTypeRegistrar MetaInfoResource_type(makeTag('m', 'i', 'n', 'f'), 1, 8);
const ResourceTypeRegistrar SoundDataResource_type(makeTag('w', 'a', 'v', 'e'), 7, 32);
const ResourceTypeRegistrar GameCubeSoundDataBlockResource_type(makeTag('s', 'd', 't', 'a'), 1, 32);
const ResourceTypeRegistrar MusicResource_type(makeTag('m', 'u', 's', 'c'), 2, 8);
const ResourceTypeRegistrar MusicDataResource_type(makeTag('m', 'd', 'a', 't'), 2, 4096);
const ResourceTypeRegistrar LuaScriptResource_type(makeTag('l', 'u', 'a', '!'), 2, 4);
const ResourceTypeRegistrar RawDataResource_type(makeTag('r', 'a', 'w', ' '), 0, 64);
const ResourceTypeRegistrar TableResource_type(makeTag('t', 'a', 'b', 'l'), 5, 32);
}  // namespace

}  // namespace twig
