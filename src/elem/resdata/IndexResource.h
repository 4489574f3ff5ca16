#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// A file's index ("indx"): entries of 12 bytes sorted by name in strcmp
// order, each a self-relative name pointer, a tag and a self-relative data
// pointer (1 = no data). A view over the big-endian bytes.
class IndexResource {
public:
    static constexpr unsigned kEntrySize = 12;

    class Entry {
    public:
        const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
        const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
        uint32_t getTag() const { return bent::loadBE32(bytes() + 4); }
        // Null when the entry holds no data.
        void* getData() const { return const_cast<void*>(bent::loadSelfRel(bytes() + 8)); }

    protected:
        Entry() = default;
    };

    static const IndexResource* at(const void* bytes) {
        return static_cast<const IndexResource*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t getCount() const { return bent::loadBE32(bytes()); }
    const Entry* getEntry(uint32_t i) const {
        const uint8_t* e = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4));
        return reinterpret_cast<const Entry*>(e + kEntrySize * i);
    }

    // Binary search by name; null when absent. With names shared between
    // tags, any one of the entries of that name.
    const Entry* findResource(const char* name) const;
    // The entry of that name and tag; null when absent. One name may stand
    // for several resources of different tags (a level beside its collision,
    // its node graph and its scripts), which lie side by side in the index.
    const Entry* findResource(const char* name, uint32_t tag) const;

    // Checks, once at load, that every entry, name and data pointer lies
    // inside [sectionStart, sectionStart + sectionSize) and every name ends
    // within it. Returns a message for the first fault, or null.
    static const char* validate(const void* index, const void* sectionStart, size_t sectionSize);

protected:
    IndexResource() = default;
};

}  // namespace twig
