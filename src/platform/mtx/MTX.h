#pragma once

#include <cstdint>

// Host stand-in for the console's matrix library: the 4x4 operations that
// bent::Mat4f rests on, and the 3x4 and projection forms the renderer hands
// the graphics library. A matrix is row-major.

typedef float Mtx44[4][4];
typedef float (*Mtx44Ptr)[4];
// 3x4: rotation/scale in the first three columns, translation in the last,
// applied to column vectors (the graphics library's convention).
typedef float Mtx[3][4];
typedef float (*MtxPtr)[4];

// ab = a * b (a applied first for row vectors); ab may be a or b.
void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab);
void PSMTX44Identity(Mtx44 m);
void PSMTX44Copy(const Mtx44 src, Mtx44 dst);
// xPose may be src.
void PSMTX44Transpose(const Mtx44 src, Mtx44 xPose);
// m = the diagonal scale matrix (xS, yS, zS, 1).
void PSMTX44Scale(Mtx44 m, float xS, float yS, float zS);

void PSMTXIdentity(Mtx m);
void PSMTXCopy(const Mtx src, Mtx dst);
// ab = a * b as 4x4 matrices with the implied last row (0, 0, 0, 1); ab may
// be a or b.
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab);
// Inverse of an affine matrix; returns 0 and leaves inv alone when the 3x3
// part is singular, else 1. inv may be src.
uint32_t PSMTXInverse(const Mtx src, Mtx inv);
// Transpose of the 3x3 part, translation 0; xPose may be src.
void PSMTXTranspose(const Mtx src, Mtx xPose);

// Projections with the console's depth mapping: eye-space z = -n gives clip
// z/w = -1 and z = -f gives 0. t, b, l, r are the near plane's (or the
// box's) top, bottom, left and right.
void C_MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f);
void C_MTXPerspective(Mtx44 m, float fovYDegrees, float aspect, float n, float f);
void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f);
