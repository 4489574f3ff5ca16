#pragma once

// Host stand-in for the console's matrix library: the 4x4 operations that
// bent::Mat4f rests on. A matrix is 16 floats, row-major.

typedef float Mtx44[4][4];
typedef float (*Mtx44Ptr)[4];

// ab = a * b (a applied first for row vectors); ab may be a or b.
void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab);
void PSMTX44Identity(Mtx44 m);
void PSMTX44Copy(const Mtx44 src, Mtx44 dst);
// xPose may be src.
void PSMTX44Transpose(const Mtx44 src, Mtx44 xPose);
// m = the diagonal scale matrix (xS, yS, zS, 1).
void PSMTX44Scale(Mtx44 m, float xS, float yS, float zS);
