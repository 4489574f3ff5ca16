#pragma once

#include <cstdint>

#include "elem/bent/math/Color3f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/EffectMaterial.h"
#include "elem/mud/world/RenderableThing.h"
#include "elem/resdata/CellSet.h"

namespace twig {
class GameShaderResource;
}

namespace mud {

// A ribbon left behind by a moving line: each recorded edge is the line's
// two ends at one moment; the strip fades from the start colour at the
// newest edge to the end colour at the oldest.
//
// Settled here:
// - All trails share one 240-vertex buffer, filled just before each draw
//   and sent straight into the command stream, so no trail's draw can see
//   another's vertices.
// - The billboard side is measured from the camera carried into trail
//   space, so a trail transform other than the identity faces the camera.
// - Cell sets hold four cells; a longer list keeps its first four.
class PolyTrailThing : public RenderableThing {
public:
    static constexpr int kMaxEdges = 120;
    static constexpr int kMaxVertices = 2 * kMaxEdges;

    struct Edge {
        bent::Vec3f a, b;
        float distance;
        float time;
    };

    PolyTrailThing();
    ~PolyTrailThing() override;

    void updateTask() override;
    void renderSelf(int pass) override;

    void setShader(const twig::GameShaderResource* shader);
    void setLineTransform(const bent::Mat4f& m);
    void setTrailTransform(const bent::Mat4f& m);
    // 6 (by distance) or 7 (by age); anything else changes nothing.
    void setParamMode(int mode);
    void setRendererCells(const twig::CellSet& cells);
    void addSegment();
    void trimTail();
    void recalcExtents();

    // Edge i: 0 the newest, count - 1 the oldest.
    const Edge& edge(int i) const { return edges[(head + i) & (capacity - 1)]; }
    int getEdgeCount() const { return count; }
    int getCapacity() const { return capacity; }
    float now() const;

    // The shared buffers (made with the program; here for tests).
    static void allocateBuffers();
    static const uint8_t* vertexData();

    static void interpolateSegment(float s, const bent::Vec3f* e0, const bent::Vec3f* e1,
                                   bent::Vec3f* out);

    bent::Mat4f trailTransform;
    bent::Mat4f trailInverse;
    bent::Mat4f lineTransform;
    Edge* edges;
    int head;
    int count;
    int capacity;
    float halfWidth;
    float maxDistance;
    float maxAge;
    bent::Color3f startColor;
    bent::Color3f endColor;
    float minStep;
    twig::CellSet cells;
    uint8_t paramMode;
    uint8_t subdivisions;
    bool billboard;
    uint32_t timeBase;
    EffectMaterial material;

private:
    void addSingleSegment(const bent::Vec3f& a, const bent::Vec3f& b, float time);
    void dropOldest() { --count; }
    void growBounds(bent::BoundingBox* box, const bent::Vec3f& a, const bent::Vec3f& b) const;
};

}  // namespace mud
