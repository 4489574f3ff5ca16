/*
 * Finds entries of a name-sorted index by name, or by name and tag, and checks the index against
 * its data section. The lookups follow offsets without bounds checks, so they depend on an index
 * that validate has passed.
 */
#include "elem/resdata/IndexResource.h"

#include <cstring>

#include "elem/resdata/NameSearch.h"

namespace twig {

namespace {

// Compares by subtraction, so a huge n cannot wrap an end address. With 100 bytes, a p at 96
// allows n up to 4, and a p at the very end allows only 0.
bool inside(const uint8_t* p, size_t n, const uint8_t* start, size_t size) {
    uintptr_t a = reinterpret_cast<uintptr_t>(p), s = reinterpret_cast<uintptr_t>(start);
    return a >= s && a - s <= size && n <= size - (a - s);
}

}  // namespace

const IndexResource::Entry* IndexResource::findResource(const char* name) const {
    return findByName<Entry>(getCount(), name, [this](uint32_t i) { return getEntry(i); });
}

const IndexResource::Entry* IndexResource::findResource(const char* name, uint32_t tag) const {
    const Entry* hit = findResource(name);
    if (hit == nullptr) return nullptr;
    const uint8_t* first = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4));
    // Recovers the entry's position from its byte distance: a hit 36 bytes in is entry 3.
    const uint32_t at = static_cast<uint32_t>((hit->bytes() - first) / kEntrySize);
    // The search lands on any entry of the name: look both ways along the run.
    for (uint32_t i = at; i < getCount() && std::strcmp(getEntry(i)->getName(), name) == 0; ++i) {
        if (getEntry(i)->getTag() == tag) return getEntry(i);
    }
    // Tests i before lowering it, so the walk starts just below the hit and ends at entry 0
    // without wrapping.
    for (uint32_t i = at; i-- > 0 && std::strcmp(getEntry(i)->getName(), name) == 0;) {
        if (getEntry(i)->getTag() == tag) return getEntry(i);
    }
    return nullptr;
}

const char* IndexResource::validate(const void* index, const void* sectionStart,
                                    size_t sectionSize) {
    const uint8_t* start = static_cast<const uint8_t*>(sectionStart);
    const uint8_t* p = static_cast<const uint8_t*>(index);
    if (!inside(p, 8, start, sectionSize)) return "index resource outside the data section";
    uint32_t count = bent::loadBE32(p);
    // An empty index passes whatever its entries pointer holds.
    if (count == 0) return nullptr;
    const uint8_t* entries = static_cast<const uint8_t*>(bent::loadSelfRel(p + 4));
    // Bounding the count by division first keeps count * 12 from overflowing a 32-bit size_t.
    if (entries == nullptr || count > sectionSize / kEntrySize ||
        !inside(entries, static_cast<size_t>(count) * kEntrySize, start, sectionSize))
        return "index entries outside the data section";
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries + kEntrySize * i;
        const uint8_t* name = static_cast<const uint8_t*>(bent::loadSelfRel(e));
        if (name == nullptr || !inside(name, 1, start, sectionSize))
            return "index name outside the data section";
        size_t room = sectionSize - static_cast<size_t>(name - start);
        if (std::memchr(name, 0, room) == nullptr) return "index name not terminated";
        const uint8_t* data = static_cast<const uint8_t*>(bent::loadSelfRel(e + 8));
        // Only the start is checked, as an entry stores no length for its data.
        if (data != nullptr && !inside(data, 0, start, sectionSize))
            return "index data pointer outside the data section";
    }
    return nullptr;
}

}  // namespace twig
