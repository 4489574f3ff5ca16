#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace rancid {
struct PixelShaderStage;
}

// Texture coordinate generation: each texture slot's TextureUVSource
// becomes a GX generator and, where needed, a texture matrix (slot i uses
// GX_TEXMTX0 + 3i). Sources that depend on the object drawn are saved by
// setShader and rebuilt per primitive by
// updateAnythingThatUsesLocalVertexOffset, which also loads the position
// and normal matrices when they change.
//
// Settled here:
// - At most 8 slots (GX has 8 coordinates and maps).
// - Source 4 (projective) loads a 3-row matrix per draw: the first two
//   columns of Q and, as its third row, the third column.
// - Sources 9 and 10 without a stage matrix use the identity.
// - Sources 12 and 13 need a surface of at least 1 x 1 texels; without one
//   the slot gets the plain generator from coordinates 0.
// - Codes above 14 (and slots without a surface) get the plain generator
//   from coordinates 0, so no generator keeps stale settings.
// - A singular normal matrix keeps the one loaded before.
// - Source 13 with the camera at the centre of interest keeps the
//   previous view direction; source 14 skips the rotation when the view
//   direction is parallel to the camera's forward axis.
namespace rancid_internals {

constexpr int kMaxTexSlots = 8;

// 0 none, 1 reflection coordinates in world space, 2 in view space, 3 water.
extern int g_calcReflectionVector;
extern bent::Mat4f g_reflectionMatrix, g_refractionMatrix;
extern bent::Color4f g_reflectionColor, g_refractionColor;
extern bool g_shaderUsesCenterOfInterest;

// Step of setShader: the generator count and the saved slots start anew.
void beginTexCoordGen(int textureCount);
// The generator (and matrix) of slot i for the stage's source.
void setupTexCoordGen(int slot, const rancid::PixelShaderStage& stage);
// The plain generator from coordinates 0 through the identity.
void setupIdentityTexCoordGen(int slot);

// Before each draw whose world matrix or vertex offset may have changed.
void updateAnythingThatUsesLocalVertexOffset();

// The ramp matrix of a toon ramp of w x h texels for light L and view V.
bent::Mat4f rampMatrix(const bent::Vec3f& light, const bent::Vec3f& view, int w, int h);
// Rows 0 to 2 scaled to unit length (a zero row stays zero), row 3 zero.
bent::Mat4f normalizedAxes(const bent::Mat4f& m);

// The last position matrix loaded for drawing (all zero: none).
const bent::Mat4f& lastPosMtx();
void setLastPosMtx(const bent::Mat4f& m);
// Forgets it, so the next draw loads its matrices again: at the start of
// each frame and after a clear has loaded matrices of its own.
void invalidatePosNrmMtx();

}  // namespace rancid_internals
