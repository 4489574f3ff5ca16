/*
 * Decodes a resource file's fixed header and its metadata table straight from the bytes, copying
 * nothing. The header locates the file's parts and carries a table of 8-byte type entries; the
 * metadata block leads to an array of records, which static functions read from a record's
 * address. The accessors check no range, so a caller keeps each index below its count and the
 * bytes alive while a view is in use.
 */
#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// Views of a resource file's header and metadata block. They have no fields
// of their own: a pointer to one is a pointer to the big-endian bytes, read
// through the accessors.
class ResourceFileHeader {
public:
    static constexpr unsigned kSize = 4096;
    // The last entry, 506, starts at 40 + 8 * 506 = 4088 and ends exactly at 4096.
    static constexpr unsigned kMaxTypes = (kSize - 0x28) / 8;  // 507

    static const ResourceFileHeader* at(const void* bytes) {
        return static_cast<const ResourceFileHeader*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    // Compared byte by byte, so the result does not depend on the host's byte order.
    bool magicOK() const {
        const uint8_t* b = bytes();
        return b[0] == 'r' && b[1] == 'e' && b[2] == 's' && b[3] == '\n';
    }
    unsigned majorVersion() const { return bytes()[4]; }
    unsigned minorVersion() const { return bytes()[5]; }
    unsigned platform() const { return bytes()[6]; }
    uint32_t dataOffset() const { return bent::loadBE32(bytes() + 0x08); }
    uint32_t dataSize() const { return bent::loadBE32(bytes() + 0x0C); }
    uint32_t auxOffset() const { return bent::loadBE32(bytes() + 0x10); }
    uint32_t auxSize() const { return bent::loadBE32(bytes() + 0x14); }
    uint32_t indexOffset() const { return bent::loadBE32(bytes() + 0x18); }
    uint32_t metaOffset() const { return bent::loadBE32(bytes() + 0x1C); }
    uint32_t metaSize() const { return bent::loadBE32(bytes() + 0x20); }
    uint32_t typeCount() const { return bent::loadBE32(bytes() + 0x24); }
    // An entry is a 32-bit tag, then a 16-bit version and a 16-bit alignment: entry 2 has them at
    // 0x38, 0x3C and 0x3E.
    uint32_t typeTag(unsigned i) const { return bent::loadBE32(bytes() + 0x28 + 8 * i); }
    unsigned typeVersion(unsigned i) const { return bent::loadBE16(bytes() + 0x2C + 8 * i); }
    unsigned typeAlignment(unsigned i) const { return bent::loadBE16(bytes() + 0x2E + 8 * i); }

protected:
    ResourceFileHeader() = default;
};

// The metadata block: a count and a self-relative pointer to 20-byte
// records (tag, location, size, fixup count, self-relative fixup array).
class ResourceFileMetaData {
public:
    static constexpr unsigned kRecordSize = 20;

    static const ResourceFileMetaData* at(const void* bytes) {
        return static_cast<const ResourceFileMetaData*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t count() const { return bent::loadBE32(bytes()); }
    // The pointer counts from its own field at byte 4, not from the block's start, so a stored 4
    // puts the records at byte 8. Record i is kRecordSize * i further on.
    const uint8_t* records() const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4));
    }

    static uint32_t recordTag(const uint8_t* r) { return bent::loadBE32(r); }
    static uint32_t recordLocation(const uint8_t* r) { return bent::loadBE32(r + 4); }
    static uint32_t recordSize(const uint8_t* r) { return bent::loadBE32(r + 8); }
    // Signed: a stored 0xFFFFFFFF comes back as -1.
    static int32_t recordFixupCount(const uint8_t* r) { return bent::loadBES32(r + 12); }
    static const uint8_t* recordFixups(const uint8_t* r) {
        return static_cast<const uint8_t*>(bent::loadSelfRel(r + 16));
    }
    // The low bit of the location word is a flag. recordLocation() returns the word with that bit
    // still in it.
    static bool recordIsAux(const uint8_t* r) { return (recordLocation(r) & 1u) != 0; }

protected:
    ResourceFileMetaData() = default;
};

}  // namespace twig
