#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// A meta-info resource ("minf"): which file holds which resource. File and
// resource tables of 12-byte entries, each sorted by name in strcmp order;
// all pointers self-relative. A view over the big-endian bytes.
class MetaInfoResource {
public:
    static constexpr unsigned kEntrySize = 12;

    class FileInfo;

    class ResourceInfo {
    public:
        const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
        const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
        const FileInfo* getFile() const {
            return static_cast<const FileInfo*>(bent::loadSelfRel(bytes() + 4));
        }
        uint32_t getTag() const { return bent::loadBE32(bytes() + 8); }

    protected:
        ResourceInfo() = default;
    };

    class FileInfo {
    public:
        const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
        const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
        uint32_t getCount() const { return bent::loadBE32(bytes() + 4); }
        // The i-th resource of the file; null for a slot holding 1.
        const ResourceInfo* getResource(uint32_t i) const;
        const ResourceInfo* findResource(const char* name) const;
        const ResourceInfo* findResource(unsigned int tag) const;

    protected:
        FileInfo() = default;
    };

    static const MetaInfoResource* at(const void* bytes) {
        return static_cast<const MetaInfoResource*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t getFileCount() const { return bent::loadBE32(bytes()); }
    uint32_t getResourceCount() const { return bent::loadBE32(bytes() + 8); }
    const FileInfo* getFileInfo(uint32_t i) const {
        auto* t = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4));
        return reinterpret_cast<const FileInfo*>(t + kEntrySize * i);
    }
    const ResourceInfo* getResourceInfo(uint32_t i) const {
        auto* t = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 12));
        return reinterpret_cast<const ResourceInfo*>(t + kEntrySize * i);
    }

    // Binary search of the resource table by name; null when absent.
    const ResourceInfo* findResource(const char* name) const;
    // The next entry after `after` (from the first when null) with the tag.
    const ResourceInfo* findResource(unsigned int tag, const ResourceInfo* after) const;
    // Binary search of the file table by name.
    const FileInfo* findFile(const char* name) const;

    // Checks, once at load, that the tables, names and file and resource
    // pointers of the resource lie inside its size bytes, every name ends
    // within them and every entry pointer names an entry of its table.
    // Returns a message for the first fault, or null.
    static const char* validate(const void* resource, size_t size);

protected:
    MetaInfoResource() = default;
};

}  // namespace twig
