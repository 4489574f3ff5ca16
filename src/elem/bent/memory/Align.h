/*
 * Rounds integers and pointers to multiples of a power of two by masking off the low bits.
 */
#pragma once

#include <cstdint>

namespace bent {

// Power-of-two alignment. alignment must be a power of two.

inline int alignUp(int value, unsigned alignment) {
    // 13 to 8 gives 16, and 16 stays 16. Going through unsigned makes negative values round
    // towards zero: -5 to 4 gives -4.
    return static_cast<int>((static_cast<unsigned>(value) + alignment - 1) & ~(alignment - 1));
}
inline unsigned alignUp(unsigned value, unsigned alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}
// The result is kept to 16 bits.
inline unsigned short alignUp(unsigned short value, unsigned alignment) {
    return static_cast<unsigned short>((value + alignment - 1) & ~(alignment - 1));
}
template <class T>
inline T* alignUp(T* p, unsigned alignment) {
    uintptr_t a = alignment;
    // a is widened first so that the inverted mask keeps the upper address bits.
    return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(p) + a - 1) & ~(a - 1));
}

inline int alignDown(int value, unsigned alignment) {
    return static_cast<int>(static_cast<unsigned>(value) & ~(alignment - 1));
}
inline unsigned long alignDown(unsigned long value, unsigned alignment) {
    return value & ~static_cast<unsigned long>(alignment - 1);
}

inline bool isAligned(unsigned value, unsigned alignment) { return (value & (alignment - 1)) == 0; }

}  // namespace bent
