/*
 * Two hashes for table keys. uhash folds a byte string into three 32-bit words, twelve bytes at a
 * time, then adds the tail and the length and mixes once more. ptrhash sends the low four address
 * bytes through a table filled on first use, so its values depend on the random stream's state at
 * that moment.
 */
#include "elem/bent/data/Hash.h"

#include <cstdint>

#include "elem/bent/math/RandomStream.h"

namespace bent {

namespace {

// clang-format off
inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    // Each line changes one word using the other two, so the order of the lines is part of the
    // hash value.
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}
// clang-format on

inline uint32_t le32(const uint8_t* k) {
    // Built byte by byte, so the key needs no alignment and hashes alike on either byte order.
    return k[0] | (static_cast<uint32_t>(k[1]) << 8) | (static_cast<uint32_t>(k[2]) << 16) |
           (static_cast<uint32_t>(k[3]) << 24);
}

unsigned int randomValues[256];
bool randomValuesInitialized = false;

}  // namespace

unsigned int uhash(const void* key, unsigned int length, unsigned int initval) {
    const uint8_t* k = static_cast<const uint8_t*>(key);
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = initval;
    unsigned int len = length;
    while (len >= 12) {
        a += le32(k);
        b += le32(k + 4);
        c += le32(k + 8);
        mix(a, b, c);
        k += 12;
        len -= 12;
    }
    // Adding the full length separates keys that differ only in trailing zero bytes. A 15-byte key
    // has 3 bytes left here: c gains 15, and cases 3 to 1 add k[2], k[1] and k[0] to a.
    c += length;
    // The low byte of c is taken by the length.
    switch (len) {
        case 11:
            c += static_cast<uint32_t>(k[10]) << 24;
            [[fallthrough]];
        case 10:
            c += static_cast<uint32_t>(k[9]) << 16;
            [[fallthrough]];
        case 9:
            c += static_cast<uint32_t>(k[8]) << 8;
            [[fallthrough]];
        case 8:
            b += static_cast<uint32_t>(k[7]) << 24;
            [[fallthrough]];
        case 7:
            b += static_cast<uint32_t>(k[6]) << 16;
            [[fallthrough]];
        case 6:
            b += static_cast<uint32_t>(k[5]) << 8;
            [[fallthrough]];
        case 5:
            b += k[4];
            [[fallthrough]];
        case 4:
            a += static_cast<uint32_t>(k[3]) << 24;
            [[fallthrough]];
        case 3:
            a += static_cast<uint32_t>(k[2]) << 16;
            [[fallthrough]];
        case 2:
            a += static_cast<uint32_t>(k[1]) << 8;
            [[fallthrough]];
        case 1:
            a += k[0];
            break;
        default:
            break;
    }
    mix(a, b, c);
    return c;
}

unsigned int ptrhash(const void* p) {
    if (!randomValuesInitialized) {
        // Takes 256 values from irand, which moves the stream on for later draws.
        for (unsigned int& v : randomValues) v = irand();
        randomValuesInitialized = true;
    }
    // Arena addresses fit in 32 bits; the four low bytes, least significant first.
    uint32_t bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    uint32_t h = 0;
    for (int i = 0; i < 4; ++i) {
        // Rotating right by 7 before each XOR makes the position of a byte count, so the same
        // bytes in another order usually hash differently.
        h = ((h << 25) | (h >> 7)) ^ randomValues[bits & 0xFF];
        bits >>= 8;
    }
    return h;
}

void resetPtrHash() { randomValuesInitialized = false; }

}  // namespace bent
