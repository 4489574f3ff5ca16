#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BlendingBodies.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "reswrite/BodyWriter.h"

// 100 bodies of 60 bones, each blending two looping animations that keep
// cross-fading (rotation and translation curves on every bone), evaluated
// once per tick: sampling, blending, local matrices and the world palette.
// The baseline is the bare palette of the same bodies: per bone the
// rotation and translation made into a matrix and chained to the parent,
// from values that change every tick. Counter "perBody" is the cost of one
// body in microseconds.

namespace {

constexpr int kBodies = 100;
constexpr int kBones = 60;

using benchbodies::ArenaBlob;

struct Scene {
    Scene()
        : body(reswrite::makeBody(benchbodies::skeleton(kBones, false), 0)),
          walk(reswrite::makeBodyAnim(benchbodies::swing(kBones, false, 0, 0.6f))),
          wave(reswrite::makeBodyAnim(benchbodies::swing(kBones, false, 1, 0.4f))) {
        static std::vector<char> scratch(0x20000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        for (int i = 0; i < kBodies; ++i) {
            bodies.emplace_back(new mud::Body(body.as<twig::BodyResource>(), &sched));
            benchbodies::blend(*bodies.back(), walk, wave, sched);
        }
    }

    bent::Scheduler sched;
    ArenaBlob body, walk, wave;
    std::vector<std::unique_ptr<mud::Body>> bodies;
};

void BM_BodiesBlendingTwoAnimations(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.sched.clockMs += 33;
        for (auto& b : s.bodies) b->syncSkeleton(bent::Mat4f::identity, 0);
        benchmark::DoNotOptimize(s.bodies.back()->bones[kBones - 1].world.m[3][1]);
    }
    state.counters["perBody"] =
        benchmark::Counter(double(state.iterations()) * kBodies * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BodiesBlendingTwoAnimations)->Unit(benchmark::kMicrosecond);

// The same bodies' palettes from rotation and translation alone.
void BM_BarePalette(benchmark::State& state) {
    struct Pose {
        bent::Quat4f rot[kBones];
        bent::Vec3f pos[kBones];
        bent::Mat4f world[kBones];
        int parent[kBones];
    };
    std::vector<Pose> poses(kBodies);
    for (int k = 0; k < kBodies; ++k)
        for (int i = 0; i < kBones; ++i) poses[size_t(k)].parent[i] = i == 0 ? -1 : (i - 1) / 2;
    float t = 0;
    for (auto _ : state) {
        t += 0.033f;
        for (Pose& p : poses) {
            for (int i = 0; i < kBones; ++i) {
                float a = 0.3f * std::sin(t + float(i));
                p.rot[i] = bent::Quat4f(std::sin(a), 0, 0, std::cos(a));
                p.pos[i] = bent::Vec3f(0, 0.3f, 0);
                bent::Mat4f local;
                p.rot[i].toMatrix4(p.pos[i], &local);
                if (p.parent[i] < 0)
                    p.world[i] = local;
                else
                    PSMTX44Concat(local.m, p.world[p.parent[i]].m, p.world[i].m);
            }
        }
        benchmark::DoNotOptimize(poses.back().world[kBones - 1].m[3][1]);
    }
    state.counters["perBody"] =
        benchmark::Counter(double(state.iterations()) * kBodies * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BarePalette)->Unit(benchmark::kMicrosecond);

}  // namespace
