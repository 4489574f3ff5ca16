/*
 * Keeps one process-wide table of resource types that can be searched by tag or walked in tag
 * order. Hash chains own the entries and serve the tag lookups, while a sorted vector of pointers
 * into the same entries serves access by position. Adding or removing a type therefore has to
 * change both. The public functions reach the table through registry(), so a lookup before any
 * registration simply finds it empty.
 */
#include "elem/resdata/ResourceTypeInfo.h"

#include <algorithm>
#include <vector>

#include "elem/bent/core/Die.h"

namespace twig {

namespace {

constexpr unsigned kBuckets = 23;

// Each entry is its own heap allocation, so a pointer to its info stays valid while other types
// are added and sorted, until the entry itself is forgotten or the registry is destroyed.
struct Entry {
    ResourceTypeInfo info;
    Entry* chain;
};

// Made on the first registration; freed at exit.
struct Registry {
    Entry* buckets[kBuckets] = {};
    std::vector<ResourceTypeInfo*> sorted;

    ~Registry() {
        for (Entry*& head : buckets) {
            while (Entry* e = head) {
                // The head moves on before the delete, because the link to the next entry lives in
                // the one being freed.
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

// A local static is built on the first call, so declarations made during another file's static
// initialization also work.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void ResourceTypeInfo::declare(unsigned int tag, int version, int alignment) {
    Registry& r = registry();
    // A repeated tag keeps its old version and alignment even if the new ones differ. This also
    // keeps the tags in the sorted list unique.
    if (r.lookup(tag) != nullptr) return;
    // The new entry takes the old bucket head as its chain and then becomes the head itself.
    Entry* e = new Entry{ResourceTypeInfo{tag, version, alignment}, r.buckets[tag % kBuckets]};
    r.buckets[tag % kBuckets] = e;
    r.sorted.push_back(&e->info);
    // Only pointers move, so the chains are undisturbed. Tags pack their first character highest,
    // so numeric order is character order: "banm", "bmsh", "body".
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
        // Undoes makeTag, high byte first: 0x73757266 prints as "surf".
        char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                        static_cast<char>(tag >> 8), static_cast<char>(tag), 0};
        bent::die("unknown resource typecode: %.4s", name);
    }
    return info;
}

ResourceTypeInfo* ResourceTypeInfo::byindex(int i) {
    Registry& r = registry();
    // An index past the end gives null, so a caller can count up from 0 until it gets null.
    if (i < 0 || i >= static_cast<int>(r.sorted.size())) return nullptr;
    return r.sorted[i];
}

bool ResourceTypeInfo::forget(unsigned int tag) {
    Registry& r = registry();
    // link is the address of the pointer that leads to the entry, either the bucket head or the
    // previous entry's chain, so removing the first entry needs no special case.
    for (Entry** link = &r.buckets[tag % kBuckets]; *link != nullptr; link = &(*link)->chain) {
        Entry* e = *link;
        if (e->info.tag != tag) continue;
        *link = e->chain;
        // The pointer leaves the vector before the entry is freed, or the vector would keep a
        // dangling one. Erasing preserves the order, so no new sort is needed.
        r.sorted.erase(std::find(r.sorted.begin(), r.sorted.end(), &e->info));
        delete e;
        return true;
    }
    return false;
}

// The resource types of this program, in one list.
void registerResourceTypes() {
    // The order of these calls does not matter, since declare() sorts by tag. Each alignment is a
    // power of two.
    ResourceTypeInfo::declare(makeTag('s', 'u', 'r', 'f'), 35, 128);  // SurfaceResource
    ResourceTypeInfo::declare(makeTag('g', 's', 'h', 'd'), 12, 32);   // GameShaderResource
    ResourceTypeInfo::declare(makeTag('r', 'd', 'm', 's'), 52, 64);   // RenderMeshResource
    ResourceTypeInfo::declare(makeTag('f', 'o', 'n', 't'), 1, 32);    // FontResource
    ResourceTypeInfo::declare(makeTag('l', 'e', 'v', 'l'), 96, 32);   // LevelResource
    ResourceTypeInfo::declare(makeTag('t', 'e', 'r', 'n'), 11, 32);   // CollisionSectionResource
    ResourceTypeInfo::declare(makeTag('n', 'o', 'd', 'e'), 189, 32);  // NodeGraphResource
    ResourceTypeInfo::declare(makeTag('n', 'd', 'b', 'g'), 4, 32);    // NodeGraphDebugResource
    ResourceTypeInfo::declare(makeTag('b', 'o', 'd', 'y'), 65, 32);   // BodyResource
    ResourceTypeInfo::declare(makeTag('b', 'm', 's', 'h'), 34, 32);   // BodyMeshResource
    ResourceTypeInfo::declare(makeTag('b', 'a', 'n', 'm'), 15, 32);   // BodyAnimResource
    ResourceTypeInfo::declare(makeTag('i', 'n', 'd', 'x'), 4, 8);     // IndexResource
    ResourceTypeInfo::declare(makeTag('m', 'i', 'n', 'f'), 1, 8);     // MetaInfoResource
    ResourceTypeInfo::declare(makeTag('w', 'a', 'v', 'e'), 7, 32);    // SoundDataResource
    ResourceTypeInfo::declare(makeTag('s', 'd', 't', 'a'), 1,
                              32);                                 // GameCubeSoundDataBlockResource
    ResourceTypeInfo::declare(makeTag('m', 'u', 's', 'c'), 2, 8);  // MusicResource
    ResourceTypeInfo::declare(makeTag('m', 'd', 'a', 't'), 2, 4096);  // MusicDataResource
    ResourceTypeInfo::declare(makeTag('l', 'u', 'a', '!'), 2, 4);     // LuaScriptResource
    // The trailing space is the fourth character of the tag and part of the key.
    ResourceTypeInfo::declare(makeTag('r', 'a', 'w', ' '), 0, 64);    // RawDataResource
    ResourceTypeInfo::declare(makeTag('t', 'a', 'b', 'l'), 5, 32);    // TableResource
}

}  // namespace twig
