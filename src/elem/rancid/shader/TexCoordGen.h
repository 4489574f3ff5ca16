#pragma once

#include "elem/bent/math/Mat4f.h"

// Texture coordinate generation keeps the position matrix it loaded last,
// so unchanged matrices are not loaded again per draw.
namespace rancid_internals {

// The last position matrix loaded for drawing (all zero: none).
const bent::Mat4f& lastPosMtx();
void setLastPosMtx(const bent::Mat4f& m);
// Forgets it, so the next draw loads its matrices again: at the start of
// each frame and after a clear has loaded matrices of its own.
void invalidatePosNrmMtx();

}  // namespace rancid_internals
