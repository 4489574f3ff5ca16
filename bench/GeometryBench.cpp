/*
 * Times box and triangle tests over one shared batch of random shapes, and an expression evaluator
 * over a small hand-assembled program. Each geometry benchmark sets up its fixed shape outside the
 * timed loop, runs it against the whole batch and reports the rate per shape. Hit counts and
 * results go to DoNotOptimize, since otherwise the compiler could drop the work being timed.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/eval/ExpEval.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/bent/geometry/OrientedBoundingBox.h"
#include "elem/bent/math/RandomStream.h"

// The per-candidate tests of culling and collision, each over a batch of
// 1024 boxes or triangles, and one node expression.

namespace {

constexpr int kCount = 1024;

struct Batch {
    std::vector<bent::BoundingBox> boxes;
    std::vector<bent::Vec3f> tris;  // three points each

    Batch() {
        bent::RandomStream rs;
        auto r = [&rs](float lo, float hi) {
            // Scales a 32-bit draw by 1/2^32 onto lo..hi. The largest draws round up to 2^32 as
            // floats, so hi itself can come out.
            return lo + (hi - lo) * (static_cast<float>(rs.uniform32u()) * (1.0f / 4294967296.0f));
        };
        for (int i = 0; i < kCount; ++i) {
            bent::Vec3f lo(r(-20, 20), r(-20, 20), r(-20, 20));
            // The size is added to the low corner and is at least 0.5 on each axis, so a box is
            // never empty or inverted: a low x of -20 with size 4 ends at -16.
            boxes.emplace_back(lo, lo + bent::Vec3f(r(0.5f, 4), r(0.5f, 4), r(0.5f, 4)));
            // Corners lie within 2 of a centre that is within 3 of the origin on each axis, so
            // coordinates stay in about -5..5, around the fixed box and the sphere's path used
            // below.
            bent::Vec3f c(r(-3, 3), r(-3, 3), r(-3, 3));
            for (int k = 0; k < 3; ++k)
                tris.push_back(c + bent::Vec3f(r(-2, 2), r(-2, 2), r(-2, 2)));
        }
    }
};

// Built on the first call and then shared read-only, so the benchmarks here all see the same
// shapes.
const Batch& batch() {
    static const Batch b;
    return b;
}

void BM_FrustumOverlaps(benchmark::State& state) {
    bent::ClipFrustum f;
    // Two opposed pairs of side planes, tilted alike in z, and one plane facing along z. The count
    // set below must match the planes filled in.
    const bent::Vec3f n[5] = {{1, 0, 0.2f}, {-1, 0, 0.2f}, {0, 1, 0.2f}, {0, -1, 0.2f}, {0, 0, 1}};
    for (int i = 0; i < 5; ++i) f.planes[i] = bent::Plane4f(n[i], 4.0f);
    f.numPlanes = 5;
    for (auto _ : state) {
        int in = 0;
        for (const bent::BoundingBox& b : batch().boxes) in += f.overlaps(b);
        benchmark::DoNotOptimize(in);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrustumOverlaps);

void BM_OrientedBoxOverlaps(benchmark::State& state) {
    bent::Mat4f frame;
    frame.loadRotate(bent::Vec3f(1, 2, 3), 0.6f);
    bent::OrientedBoundingBox o(frame, bent::Vec3f(6, 2, 3));
    for (auto _ : state) {
        int in = 0;
        for (const bent::BoundingBox& b : batch().boxes) in += o.overlaps(b);
        benchmark::DoNotOptimize(in);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_OrientedBoxOverlaps);

void BM_TransformedBox(benchmark::State& state) {
    bent::Mat4f m;
    m.loadRotate(bent::Vec3f(1, 2, 3), 0.6f);
    m.setTranslation(bent::Vec3f(5, 6, 7));
    // Sized up front, so the timed loop writes into existing boxes and allocates nothing.
    std::vector<bent::BoundingBox> out(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) batch().boxes[i].calculateTransformedBox(m, &out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TransformedBox);

void BM_TriangleBox(benchmark::State& state) {
    const bent::BoundingBox box(bent::Vec3f(-1, -1, -1), bent::Vec3f(1, 1, 1));
    for (auto _ : state) {
        int hits = 0;
        // Triangle i starts at point 3 * i, its corners being stored side by side; triangle 2 is
        // points 6, 7 and 8.
        for (int i = 0; i < kCount; ++i)
            hits += bent::collideAABBTriangle(&batch().tris[3 * i], box, false);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TriangleBox);

void BM_MovingSphereTriangle(benchmark::State& state) {
    // The move carries the centre from z = 4 to z = -4, passing the origin's plane at (0.25,
    // -0.15, 0), through the middle of the triangles.
    const bent::Vec3f centre(0, 0, 4), move(0.5f, -0.3f, -8);
    for (auto _ : state) {
        int hits = 0;
        bent::CollisionResult r;
        for (int i = 0; i < kCount; ++i)
            hits += bent::collideMovingSphereTriangle(&batch().tris[3 * i], centre, 0.8f, move,
                                                      1.0f, &r);
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MovingSphereTriangle);

// out0 = clamp(sin(in0 * 2) + in1, 0, 1); var0 counts updates.
void BM_ExpEval(benchmark::State& state) {
    using O = bent::ExpOpcode;
    // Four leading bytes, then three constants of four big-endian bytes each, so the first opcode
    // sits at byte 16. LOAD_CONST picks a constant by its place in this list: 0 is 2.0, 1 is 0.0
    // and 2 is 1.0.
    std::vector<unsigned char> code = {3, 1, 2, 1};
    for (float c : {2.0f, 0.0f, 1.0f}) {
        unsigned char be[4];
        bent::storeBEF32(be, c);
        code.insert(code.end(), be, be + 4);
    }
    auto op = [&code](O o) { code.push_back(static_cast<unsigned char>(o)); };
    auto op1 = [&code](O o, int a) {
        code.push_back(static_cast<unsigned char>(o));
        code.push_back(static_cast<unsigned char>(a));
    };
    // The clamp limits 0 and 1 are pushed first and wait under the value until FUNC_CLAMP takes
    // all three. With the inputs below, 0.3 * 2 = 0.6, its sine is about 0.565, and adding 0.25
    // gives about 0.815, which the clamp leaves as it is.
    op1(O::LOAD_CONST, 1);
    op1(O::LOAD_CONST, 2);
    op1(O::LOAD_INPUT, 0);
    op1(O::LOAD_CONST, 0);
    op(O::OP_MUL);
    op(O::FUNC_SIN);
    op1(O::LOAD_INPUT, 1);
    op(O::OP_ADD);
    op(O::FUNC_CLAMP);
    op1(O::STORE_OUTPUT, 0);
    op1(O::LOAD_VAR, 0);
    op(O::OP_INCR);
    op1(O::STORE_VAR, 0);
    op(O::END);
    float in[2] = {0.3f, 0.25f}, out[1] = {0}, var[1] = {0};
    for (auto _ : state) {
        bent::expEval(code.data(), static_cast<unsigned int>(code.size()), in, 2, out, 1, var, 1);
        benchmark::DoNotOptimize(out[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpEval);

}  // namespace
