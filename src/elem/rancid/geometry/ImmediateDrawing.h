#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {
class SurfaceResource;
}

// Loose lines, triangles and quads (screen space or 3D) with one shared
// shader. Shapes gather in one static batch of 200 vertices and 300 indices
// that goes to the back end as one primitive when full, when the kind of
// primitive or the shader changes, or on flush(). Screen-space forms draw
// at depth 0.875.
namespace rancid {
namespace drawing {

constexpr int kMaxVertices = 200;
constexpr int kMaxIndices = 300;

// Flags: bit 0 clips, bit 1 draws opaque without alpha test (otherwise
// alpha blended, texels under 0.1 dropped), bits 16-19 the texture slot's
// clamp options. Flushes first; returns what applying the shader returns.
int setupShader(const bent::Color4f& colour, twig::SurfaceResource* texture, float frame,
                unsigned int flags);
// Submits what the batch holds; nothing when it is empty.
void flush();

void drawLine(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
              const bent::Vec2f& t1);
void drawLine(const bent::Vec3f& p0, const bent::Vec3f& p1);
void drawLine(const bent::Vec2f& p0, const bent::Vec2f& t0, const bent::Vec2f& p1,
              const bent::Vec2f& t1);
void drawLine(const bent::Vec2f& p0, const bent::Vec2f& p1);

void drawTriangle(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
                  const bent::Vec2f& t1, const bent::Vec3f& p2, const bent::Vec2f& t2);
void drawTriangle(const bent::Vec3f& p0, const bent::Vec3f& p1, const bent::Vec3f& p2);
void drawTriangle(const bent::Vec2f& p0, const bent::Vec2f& t0, const bent::Vec2f& p1,
                  const bent::Vec2f& t1, const bent::Vec2f& p2, const bent::Vec2f& t2);
void drawTriangle(const bent::Vec2f& p0, const bent::Vec2f& p1, const bent::Vec2f& p2);

// Corners in argument order; the second triangle shares the diagonal from
// corner 3 to corner 1.
void drawQuad(const bent::Vec3f& p0, const bent::Vec2f& t0, const bent::Vec3f& p1,
              const bent::Vec2f& t1, const bent::Vec3f& p2, const bent::Vec2f& t2,
              const bent::Vec3f& p3, const bent::Vec2f& t3);
void drawQuad(const bent::Vec3f& p0, const bent::Vec3f& p1, const bent::Vec3f& p2,
              const bent::Vec3f& p3);
void drawQuad(const bent::Vec2f& p0, const bent::Vec2f& t0, const bent::Vec2f& p1,
              const bent::Vec2f& t1, const bent::Vec2f& p2, const bent::Vec2f& t2,
              const bent::Vec2f& p3, const bent::Vec2f& t3);
void drawQuad(const bent::Vec2f& p0, const bent::Vec2f& p1, const bent::Vec2f& p2,
              const bent::Vec2f& p3);
// Counter-clockwise from (x, y) in y-up screen space. Row 0 of a texture
// (t = 0) is the top of its picture, as the importers store it, so this
// form puts t = 0 on the top edge and the picture comes out upright:
// (0, 1) at (x, y), (1, 1), (1, 0), (0, 0) at (x, y + h).
void drawQuad(float x, float y, float w, float h);
// As above with coordinates (left u, bottom v) at (x, y) to (right u, top v);
// pass bottom v 1 and top v 0 for an upright picture.
void drawQuad(float x, float y, float w, float h, float leftU, float rightU, float bottomV,
              float topV);

}  // namespace drawing
}  // namespace rancid
