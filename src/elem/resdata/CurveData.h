#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/ResourceBounds.h"

namespace twig {

// An animation curve in resource data, evaluated in place: keys of time,
// value and slopes joined by Hermite segments or steps, with a behaviour
// before the first and after the last key.
//   0  u8  pre-infinity mode     1  u8 post-infinity mode
//   2  u8  constant flag         4  u32 key count, or the f32 constant
//   8  rel to the keys: 16 bytes each, x, y, in-slope, out-slope (f32)
class CurveData {
public:
    enum InfinityMode : uint8_t {
        INFINITY_CONSTANT = 0,
        INFINITY_LINEAR = 1,
        INFINITY_CYCLE = 2,
        INFINITY_CYCLE_OFFSET = 3,
        INFINITY_OSCILLATE = 4,
    };

    static constexpr unsigned kHeaderSize = 12;
    static constexpr unsigned kKeySize = 16;

    static const CurveData* at(const void* bytes) { return static_cast<const CurveData*>(bytes); }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t getPreInfinity() const { return bytes()[0]; }
    uint8_t getPostInfinity() const { return bytes()[1]; }
    bool isConstant() const { return bytes()[2] != 0; }
    float getConstant() const { return bent::loadBEF32(bytes() + 4); }
    uint32_t getKeyCount() const { return isConstant() ? 0 : bent::loadBE32(bytes() + 4); }
    const uint8_t* getKeys() const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 8));
    }

    float keyX(uint32_t i) const { return bent::loadBEF32(getKeys() + kKeySize * i); }
    float keyY(uint32_t i) const { return bent::loadBEF32(getKeys() + kKeySize * i + 4); }
    float keyInSlope(uint32_t i) const { return bent::loadBEF32(getKeys() + kKeySize * i + 8); }
    float keyOutSlope(uint32_t i) const { return bent::loadBEF32(getKeys() + kKeySize * i + 12); }

    // The value at x. hint is the caller's segment index between calls; -1
    // asks for a fresh search.
    float eval(float x, int& hint) const;
    // The segment evaluation alone, for x within the keys. The hinted form
    // ignores the constant flag.
    float evalInBounds(float x, int& hint) const;
    float evalInBounds(float x) const;

    // A copy of the header and keys in one block of the current heap;
    // release it with destroyClone.
    CurveData* clone() const;
    static void destroyClone(CurveData* clone);

    // Load-time check of the curve at offset: its header and keys lie
    // inside the resource. Null when sound, else what is wrong.
    static const char* findFault(const ResourceBounds& bounds, int64_t offset);

protected:
    CurveData() = default;

private:
    int findSegment(float x, int& hint) const;
    float segmentValue(int i, float x) const;
};

}  // namespace twig
