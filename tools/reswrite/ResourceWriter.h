#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds resource files: the 4096-byte header with its type table, the data
// section, the auxiliary (audio) section and the metadata block with its
// relocation records. Everything is written big-endian, as the reader wants.
namespace reswrite {

// Packs four characters big-endian ("surf" -> 0x73757266).
constexpr uint32_t tag(const char (&s)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

std::string tagString(uint32_t t);

// The version and alignment a resource type is built with.
struct TypeDesc {
    uint32_t tag;
    uint16_t version;
    uint16_t alignment;
};
// The engine's types; null for a tag it does not know.
const TypeDesc* findTypeDesc(uint32_t t);

// The bytes of one resource as it is being built. Offsets are from the start
// of the resource.
class Blob {
public:
    size_t size() const { return bytes.size(); }

    size_t put8(uint8_t v);
    size_t put16(uint16_t v);
    size_t put32(uint32_t v);
    size_t putS32(int32_t v) { return put32(static_cast<uint32_t>(v)); }
    size_t putF32(float v);
    size_t putBytes(const void* data, size_t n);
    // A NUL-terminated string.
    size_t putString(const std::string& s);
    size_t putZeros(size_t n);
    // Pads with zeros to a multiple of n; returns the new size.
    size_t align(size_t n);

    void set8(size_t at, uint8_t v);
    void set16(size_t at, uint16_t v);
    void set32(size_t at, uint32_t v);
    void setF32(size_t at, float v);
    uint32_t get32(size_t at) const;

    // A self-relative pointer at field to target, both inside this blob.
    void selfRel(size_t field, size_t target);
    // A self-relative null (the value 1).
    void selfRelNull(size_t field) { set32(field, 1); }

    std::vector<uint8_t> bytes;
};

enum class Section { Data = 0, Aux = 1, Extern = 3 };

// The layout of a built file, for tests that inspect or damage it.
struct Layout {
    uint32_t dataOffset = 0, dataSize = 0;
    uint32_t auxOffset = 0, auxSize = 0;
    uint32_t metaOffset = 0, metaSize = 0;
    uint32_t indexOffset = 0;         // from the start of the data section
    std::vector<uint32_t> locations;  // per resource, as stored in its record
};

class ResourceFileWriter {
public:
    ResourceFileWriter();

    // Adds a resource to the data section; returns its number. The data is
    // placed at the type's alignment.
    int addResource(const std::string& name, uint32_t tag, const Blob& data);
    // Adds a resource to the auxiliary section (location bit 0 set).
    int addAuxResource(const std::string& name, uint32_t tag, const Blob& data);

    // A self-relative pointer from (res, field) to (target, offset), both in
    // the data section.
    void link(int res, size_t field, int target, size_t targetOffset = 0);
    // An absolute pointer slot, relocated by the reader: the slot holds the
    // target's offset in its section.
    void absolute(int res, size_t field, int target, size_t targetOffset = 0);
    // A raw fixup word of a resource, for files the reader must refuse.
    void rawFixup(int res, uint32_t word);

    // Overrides the version and alignment written for a tag.
    void setTypeDesc(uint32_t tag, uint16_t version, uint16_t alignment);
    // Leaves the index resource out (the header then points at offset 0).
    void omitIndex() { withIndex_ = false; }

    // The resources added so far, in order (names and tags).
    size_t resourceCount() const { return resources_.size(); }
    const std::string& resourceName(size_t i) const { return resources_[i].name; }
    uint32_t resourceTag(size_t i) const { return resources_[i].tag; }

    std::vector<uint8_t> build(Layout* layout = nullptr) const;
    // Writes the file; false on failure.
    bool writeFile(const std::string& path) const;

private:
    struct Link {
        int res;
        size_t field;
        int target;
        size_t targetOffset;
        bool absolute;
    };
    struct Res {
        std::string name;
        uint32_t tag;
        Blob data;
        bool aux;
        std::vector<uint32_t> rawFixups;
    };

    uint16_t alignmentOf(uint32_t tag) const;
    uint16_t versionOf(uint32_t tag) const;

    std::vector<Res> resources_;
    std::vector<Link> links_;
    std::vector<TypeDesc> overrides_;
    bool withIndex_ = true;
};

// A meta-info resource ("minf"): which file holds which resource.
struct MetaInfoFile {
    std::string name;
    struct Entry {
        std::string name;
        uint32_t tag;
    };
    std::vector<Entry> resources;
};
Blob makeMetaInfo(const std::vector<MetaInfoFile>& files);

}  // namespace reswrite
