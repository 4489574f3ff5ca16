#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// A "lua!" record: the script data's byte count, then the data's position
// counted from the start of that second field. The data is a chunk as it
// stands, or the packed form: "ZLIB", the unpacked length little-endian,
// then a zlib stream.
class LuaScriptResource {
public:
    static constexpr unsigned kRecordSize = 8;
    static constexpr unsigned kPackedHeadSize = 8;
    // Larger unpacked lengths are refused: no script comes near it, and the
    // claim sizes a buffer before the stream is read.
    static constexpr uint32_t kMaxUnpackedLength = 4u << 20;

    static const LuaScriptResource* at(const void* p) {
        return static_cast<const LuaScriptResource*>(p);
    }

    // Null when the record and its data lie inside size bytes, else what is
    // wrong. The data may sit anywhere after the offset field.
    static const char* findFault(const void* record, size_t size) {
        if (record == nullptr || size < kRecordSize) return "record shorter than 8 bytes";
        const LuaScriptResource* r = at(record);
        uint64_t start = 4 + static_cast<uint64_t>(r->getDataOffset());
        if (start < kRecordSize || start > size) return "data offset outside the resource";
        if (r->getLength() > size - start) return "data length runs past the resource";
        return nullptr;
    }

    uint32_t getLength() const { return bent::loadBE32(bytes()); }
    uint32_t getDataOffset() const { return bent::loadBE32(bytes() + 4); }
    const char* getData() const {
        return reinterpret_cast<const char*>(bytes() + 4 + getDataOffset());
    }

    // Whether data of that length is in the packed form (only the first
    // four bytes are looked at).
    static bool isPacked(const char* data, uint32_t length) {
        return length >= 4 && std::memcmp(data, "ZLIB", 4) == 0;
    }
    // The packed form's claim; data holds at least the 8-byte head.
    static uint32_t getUnpackedLength(const char* data) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(data) + 4;
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }

private:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

}  // namespace twig
