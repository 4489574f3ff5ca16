#pragma once

#include "elem/bent/math/Quat4f.h"

namespace bent {

// Quaternion blends run four at a time, one per vector lane, with the same
// operations in the same order as the single forms, so every lane's result
// equals the single form's to the bit. Rare lanes (opposite axes, angles
// that need fmod) take the single form's fallbacks one by one.

// out[i] = xlerp(t[i], a[i], b[i], axis) for i < n; out may be a or b.
void xlerpBlock(int n, const float* t, const Quat4f* a, const Quat4f* b, int axis, Quat4f* out);

// Eight lanes at a time where the processor has AVX2 (the default there);
// off, or on a processor without, four. Both give the same bits. Returns
// whether eight lanes are in use.
bool setQuatBlockWideLanes(bool on);

}  // namespace bent
