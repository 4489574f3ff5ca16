/*
 * Grows jagged bolts from an emitter toward attractors and turns them into one triangle strip.
 * updateTask drives it: it starts a new bolt when the timer runs out, lays a path to the main
 * attractors, then scans the stored paths and lets interior points sprout branches. A path goes
 * through newPath, generateBolt and buildVertBuffer in that order and counts only once pathCount
 * is raised. A growing budget spreads the work over updates, with targetIndex, scanPath and
 * scanPoint marking where to resume. renderSelf reads the buffer pair that is not being filled.
 */
#include "elem/mud/particles/LightningThing.h"

#include <cmath>
#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/PolyTrailNode.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Transform.h"

namespace mud {

namespace {

CellPortalGraph* portalGraph() {
    return g_sim != nullptr && g_sim->renderer != nullptr ? g_sim->renderer->cellPortalGraph
                                                          : nullptr;
}

// Room for need elements, doubling up to most; false when there is none.
template <class T>
bool reserve(T*& p, int* cap, int need, int most) {
    if (need <= *cap) return true;
    if (need > most) return false;
    int n = *cap > 0 ? *cap : 64;
    while (n < need) n *= 2;
    if (n > most) n = most;
    T* grown = static_cast<T*>(
        bent::bent_malloc(unsigned(n) * unsigned(sizeof(T)), -2, __FILE__, __LINE__));
    if (grown == nullptr) return false;
    // Growing moves the array, so pointers and references into it do not survive a call that can
    // grow it.
    if (p != nullptr) std::memcpy(grown, p, sizeof(T) * size_t(*cap));
    bent::bent_free(p);
    p = grown;
    *cap = n;
    return true;
}

}  // namespace

// Attractor -------------------------------------------------------------------

LightningNodeAttractor::LightningNodeAttractor()
    : transform(bent::Mat4f::identity),
      inverse(bent::Mat4f::identity),
      inverseStale(false),
      enabled(1),
      radius(1.0f),
      mainAttractor(1),
      available(true),
      attractChance(1.0f) {}

LightningNodeAttractor::~LightningNodeAttractor() = default;

// Only marks the inverse stale; getInverse works it out when asked. Code that writes the public
// transform directly has to set inverseStale too.
void LightningNodeAttractor::setTransform(const bent::Mat4f& m) {
    if (!inverseStale && m == transform) return;
    transform = m;
    inverseStale = true;
}

const bent::Mat4f& LightningNodeAttractor::getInverse() {
    if (inverseStale) {
        bent::invert4x4f(&transform.m[0][0], &inverse.m[0][0]);
        inverseStale = false;
    }
    return inverse;
}

void LightningNodeAttractor::worldTranslate(const bent::Vec3f& v) {
    if (v == bent::Vec3f()) return;
    transform.setTranslation(transform.getTranslation() + v);
    inverseStale = true;
}

// Unlike worldTranslate, the offset passes through the whole matrix: with a plain scale of 2 at
// (10, 0, 0), an offset of (1, 0, 0) leads to (12, 0, 0), not (11, 0, 0).
void LightningNodeAttractor::localTranslate(const bent::Vec3f& v) {
    if (v == bent::Vec3f()) return;
    bent::Vec4f h;
    transform.transformPointHomog(v, &h);
    float w = h.w != 0.0f ? 1.0f / h.w : 1.0f;
    transform.setTranslation(bent::Vec3f(h.x * w, h.y * w, h.z * w));
    inverseStale = true;
}

void LightningNodeAttractor::worldRotate(const bent::Quat4f& q) {
    if (q == bent::Quat4f(0, 0, 0, 1)) return;
    bent::Mat4f r;
    q.toMatrix4(&r);
    transform = transform * r;
    inverseStale = true;
}

void LightningNodeAttractor::localRotate(const bent::Quat4f& q) {
    if (q == bent::Quat4f(0, 0, 0, 1)) return;
    bent::Mat4f r;
    q.toMatrix4(&r);
    transform = r * transform;
    inverseStale = true;
}

// Lightning -------------------------------------------------------------------

LightningThing::LightningThing()
    : enabled(false),
      widthMin(1),
      widthMax(1),
      startWidth(1),
      endWidth(1),
      boltVarianceMin(-1),
      boltVarianceMax(1),
      jaggedness(1),
      branchLengthScale(0.5f),
      branchProbability(0.001f),
      segmentLength(1),
      updateInterval(0),
      startOpacity(1),
      endOpacity(1),
      maxBolts(1),
      branchDepth(1),
      transform(bent::Mat4f::identity),
      towardCamera(0, 0, 1),
      cameraRight(1, 0, 0),
      boltTimer(0),
      targets(nullptr),
      targetCount(0),
      targetCapacity(0),
      targetIndex(0),
      paths(nullptr),
      pathCount(0),
      scanPath(0),
      scanPoint(0),
      points(nullptr),
      pointCount(0),
      budget(0),
      vertices{nullptr, nullptr},
      indices{nullptr, nullptr},
      vertexCount{0, 0},
      indexCount{0, 0},
      backPair(0),
      pathCapacity(0),
      pointCapacity(0),
      vertexCapacity{0, 0},
      indexCapacity{0, 0} {
    renderPassMask = RENDER_PASS_TRANSPARENT;
    scheduleNextFrame();
}

LightningThing::~LightningThing() {
    bent::bent_free(targets);
    if (CellPortalGraph* g = portalGraph())
        for (twig::CellID id : cells) g->unregisterRenderable(this, id);
    cells.clear();
    bent::bent_free(paths);
    bent::bent_free(points);
    for (int i = 0; i < 2; ++i) {
        bent::bent_free(vertices[i]);
        bent::bent_free(indices[i]);
    }
}

void LightningThing::setShader(const twig::GameShaderResource* shader) {
    material.initialize(shader, this);
}

void LightningThing::setTransform(const bent::Mat4f& m) {
    transform = m;
    recalcExtents();
}

// Switching off clears the paths, so pathCount is 0 and the first update after switching on starts
// a fresh bolt.
void LightningThing::setEnabled(bool on) {
    enabled = on;
    if (on) {
        if (!isScheduled()) scheduleNextFrame();
    } else {
        setupNewBolt();
    }
}

// Allocates before freeing, so a failure keeps the current targets; success empties the list,
// which must then be filled again.
bool LightningThing::allocateTargets(int n) {
    if (n < 1) return true;
    LightningNodeAttractor** t = static_cast<LightningNodeAttractor**>(bent::bent_malloc(
        unsigned(n) * unsigned(sizeof(LightningNodeAttractor*)), -2, __FILE__, __LINE__));
    if (t == nullptr) return false;
    bent::bent_free(targets);
    targets = t;
    targetCount = 0;
    targetCapacity = n;
    return true;
}

bool LightningThing::addTarget(LightningNodeAttractor* t) {
    if (t == nullptr || targetCount >= targetCapacity) return false;
    targets[targetCount++] = t;
    return true;
}

bool LightningThing::addTarget(LightningLocatorNode* node) {
    return node != nullptr && addTarget(node->getLocatorNode());
}

void LightningThing::setRendererCells(const twig::CellSet& set) {
    CellPortalGraph* g = portalGraph();
    if (g != nullptr)
        for (twig::CellID id : cells) g->unregisterRenderable(this, id);
    cells = set;
    if (g != nullptr)
        for (twig::CellID id : cells) g->registerRenderable(this, id);
}

void LightningThing::recalcExtents() {
    bent::BoundingBox b;
    b.addPoint(transform.transformPoint(bent::Vec3f()));
    for (int i = 0; i < targetCount; ++i)
        if (targets[i]->mainAttractor) b.addPoint(targets[i]->getPosition());
    setBooBounds(b);
    renderPassMask |= RENDER_PASS_EXTENTS_CHANGED;
}

void LightningThing::resetAttractorNodes() {
    for (int i = 0; i < targetCount; ++i)
        if (targets[i]->enabled && !targets[i]->mainAttractor) targets[i]->available = true;
}

// The negated tests send a NaN to kMaxPaths before the cast. With maxBolts 1 and an interval of
// 0.5 the result is int(120.5) = 120.
int LightningThing::pathsPerUpdate() const {
    if (!(maxBolts > 0)) return 0;
    if (!(updateInterval > 0.0f)) return kMaxPaths;
    float b = float(maxBolts) / updateInterval * 60.0f + 0.5f;
    if (!(b < float(kMaxPaths))) return kMaxPaths;
    return static_cast<int>(b);
}

void LightningThing::takeCamera() {
    const Camera* cam = g_sim != nullptr && g_sim->cameraStack != nullptr
                            ? g_sim->cameraStack->getActiveCamera()
                            : nullptr;
    if (cam == nullptr) return;
    bent::Quat4f q = cam->getOrient();
    towardCamera = -q.transformYAxis();
    cameraRight = q.transformXAxis();
}

// Swapping first turns the pair built so far into the drawn one and empties the other. The budget
// restarts at one update's share; array memory is kept for reuse.
void LightningThing::setupNewBolt() {
    backPair = static_cast<uint8_t>(1 - backPair);
    vertexCount[backPair] = indexCount[backPair] = 0;
    origin = transform.transformPoint(bent::Vec3f());
    boltTimer = 0.0f;
    targetIndex = 0;
    scanPath = scanPoint = 0;
    budget = static_cast<unsigned>(pathsPerUpdate());
    pathCount = 0;
    pointCount = 0;
    const Camera* cam = g_sim != nullptr && g_sim->cameraStack != nullptr
                            ? g_sim->cameraStack->getActiveCamera()
                            : nullptr;
    if (cam != nullptr) towardCamera = -cam->getOrient().transformYAxis();
    material.setGameAlpha(startOpacity);
    resetAttractorNodes();
    recalcExtents();
}

// Fills the slot after the last path without claiming it: callers raise pathCount once the strip
// is built, so a failed path is overwritten by the next.
int LightningThing::newPath(uint8_t depth, const bent::Vec3f& end) {
    if (!reserve(paths, &pathCapacity, pathCount + 1, kMaxPaths)) return -1;
    LightningEvalSegment& p = paths[pathCount];
    p.firstPoint = pointCount;
    p.pointCount = 0;
    p.depth = depth;
    p.end = end;
    return pathCount;
}

// Splits the line at a middle point shifted along side and recurses, start half first, so points
// come out in path order. Ignoring the shifts, a length of 8 with segLength 3 halves to 4 and then
// 2, which gives four points.
void LightningThing::generateBolt(int depth, int path, float segLength, float scale,
                                  const bent::Vec3f& start, const bent::Vec3f& end,
                                  const bent::Vec3f& side, int level) {
    LightningEvalSegment& p = paths[path];
    if (p.pointCount > kMaxPointsPerPath - 1 || !(segLength >= 0.1f) || level > kMaxDepth) return;
    float len = bent::distance(end, start);
    if (!std::isfinite(len)) return;
    // Each piece stores only its start, so the path's end never becomes a point; buildVertBuffer
    // and generateBranch get it from the path's end field.
    if (len < segLength) {
        if (!reserve(points, &pointCapacity, pointCount + 1, kMaxVertices / 2)) return;
        points[pointCount++] = LightningSegment{start, 0.0f};
        ++p.pointCount;
        return;
    }
    float offset;
    if (depth == 0) {
        offset = bent::rrand(boltVarianceMin, boltVarianceMax);
    } else {
        // Branches use a spread of the same size centred on zero: limits of 0 and 4 give -2 to 2,
        // so only main bolts can bow to one side.
        float h = (boltVarianceMax - boltVarianceMin) * 0.5f;
        offset = bent::rrand(-h, h);
    }
    bent::Vec3f mid = (start + end) * 0.5f + side * (offset * scale);
    generateBolt(depth, path, segLength, scale * jaggedness, start, mid, side, level + 1);
    generateBolt(depth, path, segLength, scale * jaggedness, mid, end, side, level + 1);
}

// Appends the path to the back pair's strip, two vertices per point. All room is checked before
// anything is written, so false leaves the strip's contents as they were.
bool LightningThing::buildVertBuffer(float sw, float ew, int pathIndex) {
    LightningEvalSegment& path = paths[pathIndex];
    const int n = path.pointCount;
    const int b = backPair;
    if (n == 0) return true;
    bool join = indexCount[b] > 0;
    int needV = vertexCount[b] + 2 * n;
    int needI = indexCount[b] + 2 * n + 2;
    if (needV > kMaxVertices) return false;
    if (!reserve(vertices[b], &vertexCapacity[b], 44 * needV, 44 * kMaxVertices)) return false;
    if (!reserve(indices[b], &indexCapacity[b], needI, 2 * kMaxVertices + 2 * kMaxPaths))
        return false;
    const bent::Vec3f v = towardCamera;
    LightningSegment* pts = points + path.firstPoint;
    bent::Vec3f d;
    for (int i = 0; i < n; ++i) {
        const bent::Vec3f& p = pts[i].position;
        // The taper divides by n, so the last point stops short of ew: from 1 to 0 over four
        // points it gives 1, 0.75, 0.5 and 0.25 before the random factor.
        float width = (sw + (ew - sw) * float(i) / float(n)) * bent::rrand(widthMin, widthMax);
        if (i + 1 < n)
            d = pts[i + 1].position - p;
        else if (n == 1)
            d = path.end - p;
        bent::Vec3f s = bent::cross(v, d);
        float l = s.length();
        if (l != 0.0f) s *= width / l;
        pts[i].width = width;
        float u = i == 0 ? 0.0f : 1.0f;
        int k = vertexCount[b];
        uint8_t* out = vertices[b] + 44 * k;
        putVerboseVertex(out, p + s, v, 0xFFFFFFFFu, u, 0, 0, 0);
        putVerboseVertex(out + 44, p - s, v, 0xFFFFFFFFu, u, 1, 0, 0);
        vertexCount[b] += 2;
        // Repeated indices make zero-area triangles that link two paths. A first path of three
        // points gives 0 1 2 3 4 5 5 and the next begins 6 6 7, so each path starts at an even
        // place in the strip and keeps the same winding.
        if (i == 0 && join) bent::storeBE16(&indices[b][indexCount[b]++], uint16_t(k));
        bent::storeBE16(&indices[b][indexCount[b]++], uint16_t(k));
        bent::storeBE16(&indices[b][indexCount[b]++], uint16_t(k + 1));
    }
    bent::storeBE16(&indices[b][indexCount[b]++], uint16_t(vertexCount[b] - 1));
    return true;
}

// The point must be an interior one, because its neighbours on both sides are read. The first free
// secondary attractor in list order that is within reach wins, even if another is nearer.
void LightningThing::generateBranch(int depth, int count, const bent::Vec3f& parentEnd, int point) {
    // A copy, because generateBolt takes the start by reference and can move the points array
    // while it appends.
    const bent::Vec3f p = points[point].position;
    bent::Vec3f end;
    bool caught = false;
    for (int i = 0; i < targetCount && !caught; ++i) {
        LightningNodeAttractor* a = targets[i];
        if (a->mainAttractor || !a->enabled || !a->available) continue;
        bent::Vec3f t = a->getPosition();
        if (bent::distance(t, p) < a->radius) {
            a->available = false;
            end = t;
            caught = true;
        }
    }
    if (!caught) {
        float maxLength = bent::distance(parentEnd, p);
        float toOrigin = bent::distance(parentEnd, origin);
        if (toOrigin < maxLength) maxLength = toOrigin;
        bent::Vec3f u = (p - points[point - 1].position).normalized();
        bent::Vec3f w = p - points[point + 1].position;
        bent::Vec3f c = bent::cross(u, w);
        // bn is the part of w at right angles to u and points away from the side the path turns
        // to. With u = (1, 0, 0) and the next point at p + (1, 1, 0), w is (-1, -1, 0) and bn is
        // (0, -1, 0).
        bent::Vec3f bn = bent::cross(c, u);
        bent::Vec3f dir = bn + (u - bn) * bent::rrand(0.0f, 1.0f);
        end = p + dir * (bent::rrand(0.1f, maxLength) * branchLengthScale);
    }
    float length = bent::distance(end, p);
    bent::Vec3f side = bent::cross(towardCamera, (end - p).normalized());
    int path = newPath(static_cast<uint8_t>(depth + 1), end);
    if (path < 0) return;
    float parentWidth = points[point].width;
    // The segment length follows the branch's own length: with a parent of 5 points it is a fifth
    // of it, and halving gives 8 points if the shifts are ignored.
    generateBolt(depth + 1, path, count > 0 ? length / float(count) : length, 0.5f, p, end, side,
                 0);
    if (!buildVertBuffer(parentWidth * 0.5f, 0.0f, path)) {
        // Gives back the points of the path that did not fit; the lowered budget makes full()
        // hold, which ends generation for this update.
        pointCount = paths[path].firstPoint;
        budget = static_cast<unsigned>(pathCount);
        return;
    }
    ++pathCount;
}

// When disabled or without targets the task does not queue itself again, so it rests until
// something such as setEnabled(true) schedules it.
void LightningThing::updateTask() {
    if (!enabled) return;
    // The budget is a running total compared with pathCount: at 120 per update, a bolt may hold
    // 120 paths after its first update and 240 after its second.
    unsigned grown = budget + static_cast<unsigned>(pathsPerUpdate());
    budget = grown < unsigned(kMaxPaths) ? grown : unsigned(kMaxPaths);
    if (targetCount == 0) return;
    scheduleNextFrame();
    if (boltTimer >= updateInterval || pathCount == 0) {
        setupNewBolt();
    } else {
        boltTimer += getScheduler()->frameSeconds;
        float f = updateInterval > 0.0f ? boltTimer / updateInterval : 1.0f;
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        material.setGameAlpha(startOpacity + (endOpacity - startOpacity) * f);
    }
    takeCamera();

    bool toBranches = false;
    for (; targetIndex < targetCount && !toBranches; ++targetIndex) {
        LightningNodeAttractor* a = targets[targetIndex];
        if (!a->mainAttractor) continue;
        bent::Vec3f r(bent::rrand(-1, 1), bent::rrand(-1, 1), bent::rrand(-1, 1));
        bent::Vec3f end = a->getPosition() + r.normalized() * a->radius;
        bent::Vec3f d = (end - origin).normalized();
        bent::Vec3f side = bent::cross(towardCamera, d);
        if (bent::dot(transform.getRow(1), cameraRight) < 0.0f) side = -side;
        int path = newPath(0, end);
        if (path < 0) {
            budget = static_cast<unsigned>(pathCount);
            break;
        }
        generateBolt(0, path, segmentLength, 0.5f, origin, end, side, 0);
        if (!buildVertBuffer(startWidth, endWidth, path)) {
            pointCount = paths[path].firstPoint;
            budget = static_cast<unsigned>(pathCount);
            break;
        }
        ++pathCount;
        // Tested only after a path is added, so a used-up budget still lets one pending main bolt
        // through per update.
        if (full()) toBranches = true;
    }

    // Branches are appended to paths and so get scanned in their turn, as long as their depth is
    // below branchDepth. A probability of 0.3 stays 0.3 on a main bolt and becomes 0.15 on its
    // branches.
    while (!full() && scanPath < pathCount) {
        // Copied by value because newPath, reached through generateBranch, can move the paths
        // array.
        const LightningEvalSegment path = paths[scanPath];
        if (path.depth < branchDepth) {
            if (scanPoint < 1) scanPoint = 1;
            for (; scanPoint <= path.pointCount - 2; ++scanPoint) {
                float r = bent::rrand(0.0f, 1.0f);
                if (r <= branchProbability / float(path.depth + 1))
                    generateBranch(path.depth, path.pointCount, path.end,
                                   path.firstPoint + scanPoint);
                if (full()) {
                    // The return skips the loop's own increment; without this step the same point
                    // would get a second draw on the next update.
                    ++scanPoint;
                    return;
                }
            }
        }
        scanPoint = 0;
        ++scanPath;
    }
}

void LightningThing::renderSelf(int) {
    const int f = 1 - backPair;
    if (!enabled || vertexCount[f] == 0) return;
    // The vertices are already in world space, so the emitter's transform must not be applied
    // again.
    rancid::setWorldMatrix(bent::Mat4f::identity);
    // The last index is the repeat kept for joining a further path, so it is not drawn.
    material.renderStrip(vertices[f], vertexCount[f], indices[f], indexCount[f] - 1,
                         (renderPassMask & RENDER_PASS_GUARD_BAND) != 0);
}

}  // namespace mud
