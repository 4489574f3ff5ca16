#pragma once

#include <cstdint>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/EffectMaterial.h"
#include "elem/mud/world/RenderableThing.h"
#include "elem/resdata/CellSet.h"

namespace twig {
class GameShaderResource;
}

namespace mud {

class LightningLocatorNode;

// A target point of lightning: main attractors receive a bolt each, a
// secondary one catches the first branch that starts within its radius,
// once per bolt.
class LightningNodeAttractor {
public:
    LightningNodeAttractor();
    virtual ~LightningNodeAttractor();

    void setTransform(const bent::Mat4f& m);
    const bent::Mat4f& getTransform() const { return transform; }
    const bent::Mat4f& getInverse();
    void setLocalPosition(const bent::Vec3f& p) { localPosition = p; }
    bent::Vec3f getPosition() const { return transform.transformPoint(bent::Vec3f()); }
    void worldTranslate(const bent::Vec3f& v);
    void localTranslate(const bent::Vec3f& v);
    void worldRotate(const bent::Quat4f& q);
    void localRotate(const bent::Quat4f& q);

    bent::Mat4f transform;
    bent::Mat4f inverse;
    bool inverseStale;
    bent::Vec3f localPosition;
    uint32_t enabled;
    float radius;
    uint32_t mainAttractor;
    bool available;
    float attractChance;
};

// One point of a bolt's path and its half-width (0 until built).
struct LightningSegment {
    bent::Vec3f position;
    float width;
};

// One path: its points (a run of the bolt's point list), its depth (0 a
// main bolt) and its end point, kept apart from the points.
struct LightningEvalSegment {
    int firstPoint;
    int pointCount;
    uint8_t depth;
    bent::Vec3f end;
};

// Jagged bolts from the emitter to its main attractors, with random side
// branches, rebuilt every update interval and drawn one interval later as
// camera-facing strips.
//
// Settled here (data may hold anything):
// - The update interval is in seconds. The path budget per update is
//   int(maxBolts / interval x 60 + 0.5) computed in float and cut to
//   kMaxPaths; an interval of 0 or less gives kMaxPaths, and a negative
//   maxBolts gives 0. The running budget never exceeds kMaxPaths.
// - One buffer pair holds at most kMaxVertices vertices: a path that does
//   not fit ends the bolt's generation (16-bit indices, one GX command).
// - A bolt or branch whose length is not finite, and any subdivision
//   deeper than kMaxDepth, appends nothing; zero directions stay zero.
// - Without an active camera the last camera directions stay.
// - A path of a single point faces along the path's end point.
// - Cell sets hold four cells; a longer list keeps its first four.
class LightningThing : public RenderableThing {
public:
    static constexpr int kMaxPointsPerPath = 65;
    static constexpr int kMaxPaths = 1024;
    static constexpr int kMaxVertices = 8192;
    static constexpr int kMaxDepth = 32;

    LightningThing();
    ~LightningThing() override;

    void updateTask() override;
    void renderSelf(int pass) override;

    void setShader(const twig::GameShaderResource* shader);
    void setTransform(const bent::Mat4f& m);
    void setEnabled(bool on);
    bool allocateTargets(int n);
    // False, adding nothing, beyond the allocated room or for null.
    bool addTarget(LightningNodeAttractor* target);
    bool addTarget(LightningLocatorNode* target);
    void setRendererCells(const twig::CellSet& cells);
    void recalcExtents();
    void resetAttractorNodes();
    void setupNewBolt();

    // The paths' budget per update (see above).
    int pathsPerUpdate() const;

    int getPathCount() const { return pathCount; }
    const LightningEvalSegment& getPath(int i) const { return paths[i]; }
    const LightningSegment& getPoint(int i) const { return points[i]; }
    // The pair being drawn.
    int getFrontVertexCount() const { return vertexCount[1 - backPair]; }
    int getFrontIndexCount() const { return indexCount[1 - backPair]; }
    const uint8_t* getFrontVertices() const { return vertices[1 - backPair]; }
    int getBackVertexCount() const { return vertexCount[backPair]; }

    void generateBolt(int depth, int path, float segLength, float scale, const bent::Vec3f& start,
                      const bent::Vec3f& end, const bent::Vec3f& side, int level);
    void generateBranch(int depth, int count, const bent::Vec3f& parentEnd, int point);
    bool buildVertBuffer(float startWidth, float endWidth, int path);

    bool enabled;
    float widthMin, widthMax;
    float startWidth, endWidth;
    float boltVarianceMin, boltVarianceMax;
    float jaggedness;
    float branchLengthScale;
    float branchProbability;
    float segmentLength;
    float updateInterval;
    float startOpacity, endOpacity;
    int maxBolts;
    uint8_t branchDepth;

    bent::Mat4f transform;
    bent::Vec3f origin;
    bent::Vec3f towardCamera;
    bent::Vec3f cameraRight;
    float boltTimer;
    LightningNodeAttractor** targets;
    int targetCount;
    int targetCapacity;
    uint16_t targetIndex;
    LightningEvalSegment* paths;
    int pathCount;
    int scanPath;
    int scanPoint;
    LightningSegment* points;
    int pointCount;
    unsigned budget;
    uint8_t* vertices[2];
    uint16_t* indices[2];
    int vertexCount[2];
    int indexCount[2];
    uint8_t backPair;
    int pathCapacity;
    int pointCapacity;
    int vertexCapacity[2];
    int indexCapacity[2];
    twig::CellSet cells;
    EffectMaterial material;

private:
    int newPath(uint8_t depth, const bent::Vec3f& end);
    void takeCamera();
    bool full() const { return pathCount >= int(budget); }
};

}  // namespace mud
