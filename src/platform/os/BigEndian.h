#pragma once

#include <cstdint>
#include <cstring>

// Loaded data, saved state and memory-card files are big-endian, as on the
// console. They are read and written in place through these accessors;
// no host struct is ever laid over file bytes. They sit in the host layer
// so that card images, textures and vertex data read through them too;
// the engine knows them as bent's (elem/bent/data/BigEndian.h).
namespace host {

inline uint16_t loadBE16(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

inline uint32_t loadBE32(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

inline int16_t loadBES16(const void* p) { return static_cast<int16_t>(loadBE16(p)); }
inline int32_t loadBES32(const void* p) { return static_cast<int32_t>(loadBE32(p)); }

inline float loadBEF32(const void* p) {
    uint32_t u = loadBE32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline void storeBE16(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}

inline void storeBE32(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

inline void storeBEF32(void* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    storeBE32(p, u);
}

// A self-relative pointer: a signed 32-bit byte offset from the field that
// holds it; 1 means null.
constexpr int32_t kSelfRelNull = 1;

inline const void* loadSelfRel(const void* field) {
    int32_t off = loadBES32(field);
    if (off == kSelfRelNull) return nullptr;
    // Integer arithmetic: an offset from a file may point anywhere.
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(field) +
                                         static_cast<uintptr_t>(static_cast<intptr_t>(off)));
}

inline void* loadSelfRel(void* field) {
    return const_cast<void*>(loadSelfRel(static_cast<const void*>(field)));
}

// Stores target as a self-relative pointer in field (null stores 1).
inline void storeSelfRel(void* field, const void* target) {
    if (target == nullptr) {
        storeBE32(field, static_cast<uint32_t>(kSelfRelNull));
        return;
    }
    intptr_t off = static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field);
    storeBE32(field, static_cast<uint32_t>(static_cast<int32_t>(off)));
}

}  // namespace host
