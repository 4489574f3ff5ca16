#pragma once

namespace bent {

// xlerpBlock of exactly 8 or 16 blends, eight lanes at a time, on a
// processor with AVX2 only (the caller checks). Quaternions are x y z w in
// a row; out may be a or b. False, with nothing written, where any blend
// needs a rare lane's fallback (or for another count, or where the build
// has no eight-lane path): the caller then blends them four at a time.
bool xlerpBlockWide(int n, const float* t, const float* a, const float* b, int axis, float* out);

}  // namespace bent
