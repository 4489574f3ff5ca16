/*
 * Draws debug lines, boxes and triangles, either at once or from two fixed arrays. Boxes are
 * broken into lines before they are drawn or queued, so the line queue stores them too. The
 * expected cycle in a frame is to queue, call drawQueuedDebugLines, then clearQueuedDebugLines;
 * drawing counts a line's frames down and clearing removes what is spent. Drawing leaves the world
 * matrix at identity, so later drawing must set its own.
 */
#include "elem/rancid/geometry/DebugLines.h"

#include <cmath>

#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"

namespace rancid {

namespace {

struct QueuedLine {
    bent::Vec3f from, to;
    bent::Color4f colour;
    // Draws left: at least 1 when queued, 0 once spent.
    int frames;
};

// Debug drawing never allocates: what does not fit is dropped.
QueuedLine s_queue[kMaxQueuedDebugLines];
int s_queued = 0;

struct QueuedTriangle {
    bent::Vec3f corner[3];
    bent::Color4f colour;
};

QueuedTriangle s_triangles[kMaxQueuedDebugTriangles];
int s_queuedTriangles = 0;

// The frame of the latest draw, until a clear: a level draws the queue
// through the world's view, and its later call in the same frame (over
// the heads-up display's flat view) adds nothing.
int s_drawnInFrame = -1;

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool sameColour(const bent::Color4f& a, const bent::Color4f& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void lineShader(const bent::Color4f& colour) { drawing::setupShader(colour, nullptr, 0.0f, 2u); }

// The twelve edges of the box through the matrix, to the sink.
template <class Sink>
void boxEdges(const bent::BoundingBox& box, const bent::Mat4f& matrix, Sink sink) {
    // The bits of the corner number choose max over min: 1 for x, 2 for y, 4 for z. Corner 5 is
    // max x, min y, max z.
    bent::Vec3f c[8];
    for (int i = 0; i < 8; ++i) {
        const bent::Vec3f p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                            (i & 4) ? box.max.z : box.min.z);
        c[i] = matrix.transformPoint(p);
    }
    // Each pair differs in one bit, so it runs along one axis: four edges in x, four in y, then
    // four in z.
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) sink(c[e[0]], c[e[1]]);
}

}  // namespace

void drawDebugLine(const bent::Vec3f& from, const bent::Vec3f& to, const bent::Color4f& colour) {
    if (!finite(from) || !finite(to)) return;
    setWorldMatrix(bent::Mat4f::identity);
    lineShader(colour);
    drawing::drawLine(from, to);
    drawing::flush();
}

void drawDebugBox(const bent::BoundingBox& box, const bent::Color4f& colour,
                  const bent::Mat4f& matrix) {
    setWorldMatrix(bent::Mat4f::identity);
    lineShader(colour);
    boxEdges(box, matrix, [](const bent::Vec3f& a, const bent::Vec3f& b) {
        // The matrix can make a corner non-finite, so the test is on the transformed ends; only
        // edges that touch such a corner are left out.
        if (finite(a) && finite(b)) drawing::drawLine(a, b);
    });
    drawing::flush();
}

void drawDebugSphere(const bent::Vec3f&, float, const bent::Color4f&) {}
void drawDebugSphere(const bent::Vec3f&, const bent::Vec3f&, const bent::Color4f&) {}
void drawDebugPoint(const bent::Vec3f&, const bent::Color4f&) {}

void queueDebugLine(const bent::Vec3f& from, const bent::Vec3f& to, const bent::Color4f& colour,
                    int frames) {
    if (s_queued == kMaxQueuedDebugLines || !finite(from) || !finite(to)) return;
    // Zero or negative frames count as one.
    s_queue[s_queued++] = {from, to, colour, frames > 1 ? frames : 1};
}

void queueDebugBox(const bent::BoundingBox& box, const bent::Color4f& colour,
                   const bent::Mat4f& matrix, int frames) {
    // Edges are queued singly, so a nearly full queue takes part of a box: with 1,020 lines
    // queued, only the four x edges fit.
    boxEdges(box, matrix, [&colour, frames](const bent::Vec3f& a, const bent::Vec3f& b) {
        queueDebugLine(a, b, colour, frames);
    });
}

void queueDebugSphere(const bent::Vec3f&, float, const bent::Color4f&) {}
void queueDebugSphere(const bent::Vec3f&, const bent::Vec3f&, const bent::Color4f&) {}
void queueDebugPoint(const bent::Vec3f&, const bent::Color4f&, int) {}
void queueDebugString(const bent::Vec3f&, const bent::Color4f&, const char*) {}
void queueDebugTriangles(const bent::Vec3f* points, int pointCount, const uint16_t* indices,
                         int indexCount, int triangleCount, const bent::Color4f& colour) {
    if (points == nullptr) return;
    for (int t = 0; t < triangleCount && s_queuedTriangles < kMaxQueuedDebugTriangles; ++t) {
        // Corners are written straight into the next free slot, but the count rises only once all
        // three pass, so a dropped triangle's slot is reused.
        QueuedTriangle& q = s_triangles[s_queuedTriangles];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const int slot = 3 * t + k;
            int at = slot;
            // A slot past the indices becomes pointCount, which the range test below rejects
            // before points is read. Without indices, 7 points hold two triangles: the third needs
            // points 6 to 8 and is dropped.
            if (indices != nullptr) at = slot < indexCount ? indices[slot] : pointCount;
            ok = at < pointCount && finite(points[at]);
            if (ok) q.corner[k] = points[at];
        }
        if (!ok) continue;
        q.colour = colour;
        ++s_queuedTriangles;
    }
}

void drawQueuedDebugLines() {
    // Returns before the frame is marked, so shapes queued later in the same frame can still be
    // drawn.
    if (s_queued == 0 && s_queuedTriangles == 0) return;
    if (s_drawnInFrame == getFrameNumber()) return;
    s_drawnInFrame = getFrameNumber();
    setWorldMatrix(bent::Mat4f::identity);
    for (int i = 0; i < s_queuedTriangles; ++i) {
        const QueuedTriangle& t = s_triangles[i];
        // The shader is set up only when the colour changes from the previous entry: red, red,
        // blue, red takes three setups. Queueing by colour keeps this cheap.
        if (i == 0 || !sameColour(t.colour, s_triangles[i - 1].colour))
            drawing::setupShader(t.colour, nullptr, 0.0f, 0u);
        drawing::drawTriangle(t.corner[0], t.corner[1], t.corner[2]);
    }
    // Triangles go out before the lines, so with no depth test the lines lie on top.
    drawing::flush();
    for (int i = 0; i < s_queued; ++i) {
        QueuedLine& l = s_queue[i];
        if (i == 0 || !sameColour(l.colour, s_queue[i - 1].colour)) lineShader(l.colour);
        drawing::drawLine(l.from, l.to);
        // A spent line stays queued until the next clear, and the guard holds its count at 0 if
        // another frame draws it first.
        if (l.frames > 0) --l.frames;
    }
    drawing::flush();
}

void clearQueuedDebugLines() {
    int kept = 0;
    // Compacts in place: kept never passes i, so no unread line is overwritten and the order
    // stays. A line not drawn since it was queued still has its frames and survives.
    for (int i = 0; i < s_queued; ++i)
        if (s_queue[i].frames > 0) s_queue[kept++] = s_queue[i];
    s_queued = kept;
    s_queuedTriangles = 0;
    // Frame numbers count up from 0, so -1 matches none and the queue may draw again in this same
    // frame.
    s_drawnInFrame = -1;
}

int getQueuedDebugLineCount() { return s_queued; }

int getQueuedDebugTriangleCount() { return s_queuedTriangles; }

}  // namespace rancid
