/*
 * Records a moving line as a ring of edges in trail space and draws them as one coloured strip.
 * addSegment puts edges in at the head, with curved in-between ones if asked; trimTail drops them
 * from the tail by length or age. updateTask trims each frame, rebuilds the bounds and rebases the
 * stored distances and times so they stay small. renderSelf expands each edge to two vertices in
 * static buffers that the trails share. The line is stored relative to the trail, so when both
 * move, setTrailTransform has to come before setLineTransform.
 */
#include "elem/mud/particles/PolyTrailThing.h"

#include <cmath>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/bent/math/Plane4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/particles/ParticleDrawing.h"

namespace mud {

namespace {

alignas(32) uint8_t s_vertexData[PolyTrailThing::kMaxVertices * 44];
alignas(32) uint16_t s_indexData[PolyTrailThing::kMaxVertices];
bool s_buffersMade = false;

CellPortalGraph* portalGraph() {
    return g_sim != nullptr && g_sim->renderer != nullptr ? g_sim->renderer->cellPortalGraph
                                                          : nullptr;
}

bent::VAllocator* edgeAllocator() {
    return g_sim != nullptr ? g_sim->lowPriEffectAllocator : nullptr;
}

uint32_t packColour(const bent::Color3f& c) {
    return uint32_t{rancid::particleColorByte(c.r)} << 24 |
           uint32_t{rancid::particleColorByte(c.g)} << 16 |
           uint32_t{rancid::particleColorByte(c.b)} << 8 | 0xFFu;
}

}  // namespace

void PolyTrailThing::allocateBuffers() {
    if (s_buffersMade) return;
    // Index i names vertex i, so this one table serves a strip of any length and needs filling
    // just once.
    for (int i = 0; i < kMaxVertices; ++i)
        bent::storeBE16(&s_indexData[i], static_cast<uint16_t>(i));
    s_buffersMade = true;
}

const uint8_t* PolyTrailThing::vertexData() { return s_vertexData; }

PolyTrailThing::PolyTrailThing()
    : trailTransform(bent::Mat4f::identity),
      trailInverse(bent::Mat4f::identity),
      lineTransform(bent::Mat4f::identity),
      edges(nullptr),
      head(0),
      count(0),
      capacity(0),
      halfWidth(0.5f),
      maxDistance(0.0f),
      maxAge(1.0f),
      startColor(1, 1, 1),
      endColor(1, 1, 1),
      minStep(0.001f),
      paramMode(6),
      subdivisions(0),
      billboard(false),
      timeBase(getScheduler()->currentFrame) {
    renderPassMask = RENDER_PASS_TRANSPARENT;
    scheduleNextFrame();
}

PolyTrailThing::~PolyTrailThing() {
    if (CellPortalGraph* g = portalGraph())
        for (twig::CellID id : cells) g->unregisterRenderable(this, id);
    cells.clear();
    if (edges != nullptr) {
        if (bent::VAllocator* a = edgeAllocator()) a->free(edges);
    }
    edges = nullptr;
}

void PolyTrailThing::setShader(const twig::GameShaderResource* shader) {
    material.initialize(shader, this);
}

// Carries the line into trail space with the inverse as it is now; a later change of the trail
// transform does not update it.
void PolyTrailThing::setLineTransform(const bent::Mat4f& m) { lineTransform = m * trailInverse; }

void PolyTrailThing::setTrailTransform(const bent::Mat4f& m) {
    trailTransform = m;
    bent::invert4x4f(&m.m[0][0], &trailInverse.m[0][0]);
}

void PolyTrailThing::setParamMode(int mode) {
    if (mode == 6 || mode == 7) paramMode = static_cast<uint8_t>(mode);
}

void PolyTrailThing::setRendererCells(const twig::CellSet& set) {
    CellPortalGraph* g = portalGraph();
    if (g != nullptr)
        for (twig::CellID id : cells) g->unregisterRenderable(this, id);
    cells = set;
    if (g != nullptr)
        for (twig::CellID id : cells) g->registerRenderable(this, id);
}

float PolyTrailThing::now() const {
    // Edge times count from timeBase too, so the two may be compared directly, and whoever moves
    // timeBase must shift the edges with it.
    const bent::Scheduler* s = getScheduler();
    return float(s->currentFrame - timeBase) * s->frameSeconds;
}

void PolyTrailThing::growBounds(bent::BoundingBox* b, const bent::Vec3f& p,
                                const bent::Vec3f& q) const {
    b->addPoint(trailTransform.transformPoint(p));
    b->addPoint(trailTransform.transformPoint(q));
}

void PolyTrailThing::addSegment() {
    // The line lies along its local z axis, centred on its origin.
    bent::Vec3f a = lineTransform.transformPoint(bent::Vec3f(0, 0, -halfWidth));
    bent::Vec3f b = lineTransform.transformPoint(bent::Vec3f(0, 0, halfWidth));
    float t = now();
    const float frameLength = getScheduler()->frameSeconds;
    // Scales the in-between count by the frame length in ticks, rounded and held to
    // 0..subdivisions. With 4 subdivisions and 60 ticks a second, a frame of 1/120 s gives 2, and
    // one of 1/30 s gives 8, cut to 4.
    float kf = std::floor(float(subdivisions) * frameLength * g_updateTicksPerSecond + 0.5f);
    int k = kf > 0.0f ? (kf < float(subdivisions) ? int(kf) : subdivisions) : 0;
    bent::BoundingBox box = this->box;
    if (count > 0 && k > 0) {
        // A copy, not a reference: the calls in the loop move the head and may free the array this
        // edge lives in.
        Edge n = edge(0);
        bent::Vec3f e0[2] = {n.a, n.b}, e1[2] = {a, b};
        for (int i = 1; i <= k; ++i) {
            // Evenly spaced without the two ends: k = 3 gives 0.25, 0.5 and 0.75.
            float s = float(i) / float(k + 1);
            bent::Vec3f out[2];
            interpolateSegment(s, e0, e1, out);
            addSingleSegment(out[0], out[1], n.time + s * (t - n.time));
            growBounds(&box, out[0], out[1]);
        }
    }
    addSingleSegment(a, b, t);
    growBounds(&box, a, b);
    setBooBounds(box);
    renderPassMask |= RENDER_PASS_EXTENTS_CHANGED;
}

// Distances fall toward the head, so the tail's minus the head's is the trail's length. After an
// edge at 0, steps of 2 and then 3 store -2 and -5, and the length is 0 - (-5) = 5.
void PolyTrailThing::addSingleSegment(const bent::Vec3f& a, const bent::Vec3f& b, float time) {
    float distance = 0.0f;
    if (count > 0) {
        const Edge& n = edge(0);
        float step = (bent::distance(a, n.a) + bent::distance(b, n.b)) * 0.5f;
        // An edge too close to the newest is skipped, and so is one whose step is NaN.
        if (!(step >= minStep)) return;
        distance = n.distance - step;
    }
    if (count > kMaxEdges - 1) dropOldest();
    if (capacity < count + 1) {
        // The capacity must be a power of two, since indices wrap by masking with capacity - 1.
        int cap = bent::nextPowerOf2(count);
        bent::VAllocator* alloc = edgeAllocator();
        Edge* grown =
            alloc != nullptr ? bent::allocArray<Edge>(*alloc, static_cast<unsigned>(cap)) : nullptr;
        // Without memory for a larger ring the trail carries on at its present size, the oldest
        // edge making way for the new one; with no ring at all the edge is lost.
        if (grown == nullptr) {
            if (count == 0) return;
            dropOldest();
        } else {
            // Copying through edge() unwraps the ring, newest at index 0, so head can restart
            // there. The old array may be freed only after this.
            for (int i = 0; i < count; ++i) grown[i] = edge(i);
            if (edges != nullptr) alloc->free(edges);
            edges = grown;
            capacity = cap;
            head = 0;
        }
    }
    // The head steps backwards and wraps: at capacity 8, head 0 becomes -1 & 7 = 7.
    head = (head - 1) & (capacity - 1);
    edges[head] = Edge{a, b, distance, time};
    ++count;
}

// Treats the move from e0 to e1 as a turn about an axis along n, the cross product of the two
// edges. It finds that axis where the planes bisecting the ends' paths meet, then bends the
// straight blend outwards onto the arc.
void PolyTrailThing::interpolateSegment(float s, const bent::Vec3f* e0, const bent::Vec3f* e1,
                                        bent::Vec3f* out) {
    bent::Vec3f d0 = e0[1] - e0[0], d1 = e1[1] - e1[0];
    bent::Vec3f n = bent::cross(d0, d1);
    float n2 = n.lengthSquared();
    auto linear = [&]() {
        out[0] = e0[0] + (e1[0] - e0[0]) * s;
        out[1] = e0[1] + (e1[1] - e0[1]) * s;
    };
    // Nearly parallel edges give no usable axis. For edges of length 1 the limit is a squared sine
    // of 0.01, a turn of about 5.7 degrees.
    if (n2 < 0.01f) {
        linear();
        return;
    }
    // Drops the part along n, so the turn can be solved in the plane across the axis. n is not of
    // unit length, hence the division by n2.
    auto project = [&](const bent::Vec3f& p) { return p - n * (bent::dot(p, n) / n2); };
    bent::Vec3f a0 = project(e0[0]), a1 = project(e1[0]);
    bent::Vec3f b0 = project(e0[1]), b1 = project(e1[1]);
    bent::Vec3f na = (a0 - a1).normalized(), nb = (b0 - b1).normalized();
    // Each plane passes through the midpoint of an end's path and stands across it, so its points
    // are equally far from where that end starts and stops.
    bent::Plane4f p1(na, -bent::dot(na, (a0 + a1) * 0.5f));
    bent::Plane4f p2(nb, -bent::dot(nb, (b0 + b1) * 0.5f));
    bent::Vec3f c, dir;
    if (!bent::intersect(p1, p2, &c, &dir)) {
        // The bisectors coincide (a turn about the edge's own centre): the
        // axis then also lies in the plane across the edge through the
        // centres.
        bent::Vec3f across = project(d0).normalized();
        bent::Vec3f centre = (a0 + b0 + a1 + b1) * 0.25f;
        bent::Plane4f p3(across, -bent::dot(across, centre));
        if (!bent::intersect(p1, p3, &c, &dir)) {
            linear();
            return;
        }
    }
    for (int x = 0; x < 2; ++x) {
        bent::Vec3f r0 = e0[x] - c, r1 = e1[x] - c;
        r0 -= n * (bent::dot(r0, n) / n2);
        r1 -= n * (bent::dot(r1, n) / n2);
        bent::Vec3f r = r0 + (r1 - r0) * s;
        // The chord point r is pushed out to the starting radius. For radii (1, 0) and (0, 1) at s
        // = 0.5, r is (0.5, 0.5) with length 0.707, and the correction brings it to (0.707,
        // 0.707). Movement along the axis stays linear.
        float radius = r0.length();
        out[x] = e0[x] + (e1[x] - e0[x]) * s + (r.normalized() * radius - r);
    }
}

void PolyTrailThing::trimTail() {
    if (maxDistance > 0.0f) {
        while (count > 0 && edge(count - 1).distance - edge(0).distance > maxDistance) dropOldest();
    }
    // As with maxDistance, zero or less turns this limit off.
    if (maxAge > 0.0f) {
        float oldest = now() - maxAge;
        while (count > 0 && edge(count - 1).time < oldest) dropOldest();
    }
}

void PolyTrailThing::recalcExtents() {
    bent::BoundingBox b;
    for (int i = 0; i < count; ++i) growBounds(&b, edge(i).a, edge(i).b);
    setBooBounds(b);
    renderPassMask |= RENDER_PASS_EXTENTS_CHANGED;
}

void PolyTrailThing::updateTask() {
    scheduleNextFrame();
    trimTail();
    recalcExtents();
    if (count > 0) {
        // Read before the loop, which changes edge 0 itself. Afterwards the newest edge is at 0
        // and the differences are as before.
        float d0 = edge(0).distance;
        for (int i = 0; i < count; ++i) edges[(head + i) & (capacity - 1)].distance -= d0;
    }
    bent::Scheduler* s = getScheduler();
    float fps = s->frameRate > 0.0f ? s->frameRate : g_updateTicksPerSecond;
    uint32_t elapsed = s->currentFrame - timeBase;
    // Moves the time base up after about 64 seconds, or at once while it is 0, so times keep their
    // float precision. Ages do not change: with now at 65 and an edge at 64.5, both drop by 65 to
    // 0 and -0.5, still half a second apart.
    if (timeBase == 0 || float(elapsed) > float(int(fps * 64.0f))) {
        float shift = float(elapsed) * s->frameSeconds;
        for (int i = 0; i < count; ++i) edges[(head + i) & (capacity - 1)].time -= shift;
        timeBase = s->currentFrame;
    }
}

void PolyTrailThing::renderSelf(int) {
    trimTail();
    // A single edge spans no area; the strip needs two.
    if (count < 2) return;
    allocateBuffers();
    auto measure = [this](const Edge& e) { return paramMode == 7 ? e.time : e.distance; };
    float m0 = measure(edge(0));
    // Negative when measuring by time, as older edges have smaller times, but the division cancels
    // the sign. With the newest at 10 and the oldest at 8, an edge at 9 gets (9 - 10) * -0.5 =
    // 0.5.
    float range = measure(edge(count - 1)) - m0;
    float scale = range != 0.0f ? 1.0f / range : 1.0f;
    bent::Vec3f camera =
        trailInverse.transformPoint(rancid_internals::g_cameraMatrix.getTranslation());
    for (int i = 0; i < count; ++i) {
        const Edge& e = edge(i);
        float u = (measure(e) - m0) * scale;
        bent::Color3f c(startColor.r + (endColor.r - startColor.r) * u,
                        startColor.g + (endColor.g - startColor.g) * u,
                        startColor.b + (endColor.b - startColor.b) * u);
        uint32_t rgba = packColour(c);
        // The neighbours are clamped at both ends, so the first and last edges take their
        // direction from one side.
        const Edge& next = edge(i + 1 < count ? i + 1 : count - 1);
        const Edge& prev = edge(i > 0 ? i - 1 : 0);
        bent::Vec3f t = (next.a + next.b) - (prev.a + prev.b);
        bent::Vec3f v0 = e.a, v1 = e.b, side = e.b - e.a;
        if (billboard) {
            bent::Vec3f mid = (e.a + e.b) * 0.5f;
            // Lies across both the line of sight and the trail's direction, which turns the
            // ribbon's face to the camera.
            side = bent::cross(mid - camera, t);
            float len = side.length();
            // Half the recorded width, as it is laid off both ways from the middle. Seen straight
            // along the trail the cross product is zero, and both vertices fall on the middle.
            if (len != 0.0f) side *= bent::distance(e.a, e.b) * 0.5f / len;
            v0 = mid - side;
            v1 = mid + side;
        }
        bent::Vec3f normal = bent::cross(side, t).normalized();
        putVerboseVertex(s_vertexData + 44 * (2 * i), v0, normal, rgba, u, 0, u, 0);
        putVerboseVertex(s_vertexData + 44 * (2 * i + 1), v1, normal, rgba, u, 1, u, 1);
    }
    // The vertices are in trail space, so the trail's matrix must be set before the strip is
    // drawn.
    rancid::setWorldMatrix(trailTransform);
    material.renderStrip(s_vertexData, 2 * count, s_indexData, 2 * count,
                         (renderPassMask & RENDER_PASS_GUARD_BAND) != 0);
}

}  // namespace mud
