#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// The header of a fast-skinned mesh, big-endian words:
//   0x00 one-bone group count, 0x04 self-relative offset of their 16-byte
//   records; 0x08 two-bone count, 0x0C their 24-byte records; 0x10
//   accumulated count, 0x14 their 20-byte records; 0x18 byte offset in the
//   skinned output of the vertices the accumulated groups build; 0x1C
//   offset of the source vertices (12 bytes each: s16 position, s16 normal);
//   0x20 offset of the coordinates (16 bytes a vertex: set 0 at 0, set 1 at
//   8); 0x24 vertex count; 0x28 display-list size, 0x2C its offset; 0x33
//   fraction bits of positions and normals.
// Offsets count from their own word (1 = none).
//
// The list draws with vertex format 1: byte 0 a NOP, byte 1 the GX
// primitive | 1, bytes 2-3 the vertex count, then per vertex four u16
// indices (position, normal, coordinates 0, 1) into the skinned output.
class SkHeader {
public:
    static constexpr size_t kSize = 0x34;
    static constexpr uint32_t kOneBoneRecord = 16, kTwoBoneRecord = 24, kAccRecord = 20;
    static constexpr uint32_t kSkinVertexBytes = 12;
    static constexpr uint32_t kTexCoordBytes = 16;
    static constexpr uint32_t kListTupleBytes = 8;
    static constexpr int kMaxBones = 128;
    // What one kernel buffer holds (4 KB): vertices of a one- or two-bone
    // group with their start offset; indices and weights of an accumulated
    // group take 2 KB each.
    static constexpr uint32_t kGroupBufferBytes = 4096;
    static constexpr uint32_t kAccListBytes = 2048;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t word(int i) const { return bent::loadBE32(bytes() + 4 * i); }
    const uint8_t* ref(int i) const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4 * i));
    }

    uint32_t getOneBoneCount() const { return word(0); }
    const uint8_t* getOneBoneGroups() const { return ref(1); }
    uint32_t getTwoBoneCount() const { return word(2); }
    const uint8_t* getTwoBoneGroups() const { return ref(3); }
    uint32_t getAccCount() const { return word(4); }
    const uint8_t* getAccGroups() const { return ref(5); }
    uint32_t getAccOffset() const { return word(6); }
    const uint8_t* getSourceVertices() const { return ref(7); }
    const uint8_t* getTexCoords() const { return ref(8); }
    uint32_t getVertexCount() const { return word(9); }
    uint32_t getDisplayListSize() const { return word(10); }
    const uint8_t* getDisplayList() const { return ref(11); }
    unsigned getFractionBits() const { return bytes()[0x33]; }

    // One-bone group record g.
    struct OneBone {
        const uint8_t* r;
        unsigned bone() const { return bent::loadBE16(r + 2); }
        unsigned count() const { return bent::loadBE16(r + 6); }
        const uint8_t* block() const {
            return static_cast<const uint8_t*>(bent::loadSelfRel(r + 8));
        }
        unsigned firstOffset() const { return r[15]; }
        const uint8_t* source() const { return block() + firstOffset(); }
    };
    struct TwoBone {
        const uint8_t* r;
        unsigned boneA() const { return bent::loadBE16(r + 2); }
        unsigned boneB() const { return bent::loadBE16(r + 6); }
        unsigned count() const { return bent::loadBE16(r + 10); }
        const uint8_t* weights() const {
            return static_cast<const uint8_t*>(bent::loadSelfRel(r + 12));
        }
        const uint8_t* block() const {
            return static_cast<const uint8_t*>(bent::loadSelfRel(r + 16));
        }
        unsigned firstOffset() const { return r[23]; }
        const uint8_t* source() const { return block() + firstOffset(); }
    };
    struct Acc {
        const uint8_t* r;
        unsigned bone() const { return bent::loadBE16(r + 2); }
        unsigned count() const { return bent::loadBE16(r + 6); }
        const uint8_t* source() const {
            return static_cast<const uint8_t*>(bent::loadSelfRel(r + 8));
        }
        const uint8_t* indices() const {
            return static_cast<const uint8_t*>(bent::loadSelfRel(r + 12));
        }
        const uint8_t* weights() const {
            return static_cast<const uint8_t*>(bent::loadSelfRel(r + 16));
        }
    };
    OneBone oneBone(uint32_t g) const { return {getOneBoneGroups() + kOneBoneRecord * g}; }
    TwoBone twoBone(uint32_t g) const { return {getTwoBoneGroups() + kTwoBoneRecord * g}; }
    Acc acc(uint32_t g) const { return {getAccGroups() + kAccRecord * g}; }

    // The first fault of a header inside [base, base + size) whose body
    // loads paletteEntries matrices, or null: bone indices below 128 and the
    // palette, at least one vertex a group, each group's vertices (and its
    // weights and indices) inside the resource and its output inside the
    // skinned output of the vertex count, accumulated output indices below
    // the vertex count, the accumulation offset inside the output, the
    // coordinates and a list whose indices name skinned vertices.
    static const char* findFault(const void* header, const void* base, size_t size,
                                 int paletteEntries);
};

}  // namespace twig
