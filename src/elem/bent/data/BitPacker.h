#pragma once

#include <cstdint>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

namespace bent {

// Byte and bit writer over a caller-owned buffer. Typed values go out most
// significant byte first. Eight consecutive bits share one byte, least
// significant bit first, placed where the group's first bit was written.
// Bytes that do not fit are counted in overflow and never written.
class BitPacker {
public:
    BitPacker(void* buffer, unsigned int size);
    BitPacker(const BitPacker&) = delete;
    BitPacker& operator=(const BitPacker&) = delete;

    // Asked once, at the first write that does not fit, for the missing room.
    virtual void makespace(unsigned int bytesMissing);
    virtual ~BitPacker();

    void writeBytes(const void* src, unsigned int n) {
        if (static_cast<size_t>(end - cur) < n && overflow == 0) {
            makespace(static_cast<unsigned int>(n - (end - cur)));
        }
        unsigned int room = static_cast<unsigned int>(end - cur);
        unsigned int copy = n;
        if (room < n) {
            overflow += n - room;
            copy = room;
        }
        if (copy > 0) std::memcpy(cur, src, copy);
        cur += copy;
    }

    void writeBit(bool b) {
        if (bitPos == 8) {
            bitByteOffset = static_cast<uint32_t>(cur - begin);
            uint8_t byte = b ? 1 : 0;
            writeBytes(&byte, 1);
            bitPos = 1;
            return;
        }
        // A group whose byte did not fit loses its later bits as well.
        if (bitByteOffset < static_cast<uint32_t>(end - begin)) {
            begin[bitByteOffset] |= static_cast<uint8_t>((b ? 1u : 0u) << bitPos);
        }
        bitPos += 1;
    }

    void writeU8(uint8_t v) { writeBytes(&v, 1); }
    void writeS8(int8_t v) { writeU8(static_cast<uint8_t>(v)); }
    void writeU16(uint16_t v) {
        uint8_t b[2];
        storeBE16(b, v);
        writeBytes(b, 2);
    }
    void writeS16(int16_t v) { writeU16(static_cast<uint16_t>(v)); }
    void writeU32(uint32_t v) {
        uint8_t b[4];
        storeBE32(b, v);
        writeBytes(b, 4);
    }
    void writeS32(int32_t v) { writeU32(static_cast<uint32_t>(v)); }
    void writeFloat(float v) {
        uint8_t b[4];
        storeBEF32(b, v);
        writeBytes(b, 4);
    }
    // The characters only, no terminator.
    void writeString(const char* s, unsigned int n) { writeBytes(s, n); }

    unsigned int getBytesWritten() const { return static_cast<unsigned int>(cur - begin); }

    uint8_t* begin;
    uint8_t* end;
    uint8_t* cur;
    uint32_t overflow;
    uint32_t bitByteOffset;
    int16_t bitPos;
};

// Reads what a BitPacker wrote, in the same order. Reads past the end give
// no bytes: scalars read zeros in the missing places, bits read 0.
class BitUnpacker {
public:
    BitUnpacker(const void* data, unsigned int size)
        : cur(static_cast<const uint8_t*>(data)),
          end(static_cast<const uint8_t*>(data) + size),
          bitByte(nullptr),
          bitMask(256) {}

    // Copies min(n, what is left) bytes; the rest of dst is untouched.
    // Returns the number copied.
    unsigned int readBytes(void* dst, unsigned int n) {
        unsigned int left = bytesLeft();
        unsigned int copy = n < left ? n : left;
        if (copy > 0) std::memcpy(dst, cur, copy);
        cur += copy;
        return copy;
    }

    bool readBit() {
        if (bitMask == 256) {
            // No byte left to open a group: its bits read as 0.
            bitByte = cur < end ? cur : nullptr;
            if (bitByte != nullptr) cur += 1;
            bitMask = 1;
        }
        bool bit = bitByte != nullptr && (*bitByte & (bitMask & 0xFF)) != 0;
        bitMask = static_cast<uint16_t>(bitMask << 1);
        return bit;
    }

    uint8_t readU8() {
        uint8_t v = 0;
        readBytes(&v, 1);
        return v;
    }
    int8_t readS8() { return static_cast<int8_t>(readU8()); }
    uint16_t readU16() {
        uint8_t b[2] = {0, 0};
        readBytes(b, 2);
        return loadBE16(b);
    }
    int16_t readS16() { return static_cast<int16_t>(readU16()); }
    uint32_t readU32() {
        uint8_t b[4] = {0, 0, 0, 0};
        readBytes(b, 4);
        return loadBE32(b);
    }
    int32_t readS32() { return static_cast<int32_t>(readU32()); }
    float readFloat() {
        uint8_t b[4] = {0, 0, 0, 0};
        readBytes(b, 4);
        return loadBEF32(b);
    }

    unsigned int bytesLeft() const { return static_cast<unsigned int>(end - cur); }

    const uint8_t* cur;
    const uint8_t* end;
    const uint8_t* bitByte;
    uint16_t bitMask;
};

}  // namespace bent
