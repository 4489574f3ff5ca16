#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/particles/PManipulators.h"
#include "elem/mud/particles/PRenderer.h"
#include "elem/mud/particles/PSystem.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"

// The whole 2,000-particle pool in 40 systems of 50, each with the shared
// integrator, an accelerator and a plane deflector: one simulation step of
// every system, against a plain structure-of-arrays loop doing the same
// integration, push and bounce in the same run; and the drawing of every
// system's quads through the back end.
namespace {

constexpr int kSystems = 40;
constexpr int kPerSystem = 50;
constexpr float kDt = 1.0f / 30.0f;

struct Pool {
    Pool() {
        scheduler.frameSeconds = kDt;
        renderer.setSizes(0.5f, 0.5f);
        renderer.setColors(bent::Color4f(1, 0.5f, 0.25f, 1), bent::Color4f(0.2f, 0.2f, 1, 0.5f));
        renderer.setColorAge(0, 2);
        renderer.setAlphaAge(0, 2);
        renderer.setSizeAge(0, 2);
        integrator.enabled = 1;
        accel.nearMagnitude = accel.farMagnitude = -9.8f;
        for (int s = 0; s < kSystems; ++s) {
            systems.emplace_back(new mud::PSystem(&scheduler));
            mud::PSystem& sys = *systems.back();
            sys.init(kPerSystem, 3);
            sys.addComponent(&integrator);
            sys.addComponent(&accel);
            sys.addComponent(&plane);
            sys.sortComponents();
            sys.setRenderer(&renderer);
            bent::Mat4f m = bent::Mat4f::identity;
            m.setTranslation(
                bent::Vec3f(float(s % 8) * 80.0f + 40.0f, float(s / 8) * 90.0f + 40.0f, -10));
            sys.setTransform(m);
            mud::Particle *first, *end;
            sys.block.getEmitRange(kPerSystem, &first, &end);
            for (mud::Particle* p = first; p != end; ++p) {
                float k = float(p - first);
                *p = {bent::Vec3f(k * 0.1f, 1.0f + k * 0.05f, 0), bent::Vec3f(1, 3 - k * 0.1f, 0),
                      0, 1, 0};
            }
        }
    }
    void step() {
        ++scheduler.currentFrame;
        for (auto& s : systems) {
            s->updatesSinceDrawn = 0;
            s->updateParticles();
        }
    }

    bent::Scheduler scheduler;
    mud::PIntegrator integrator;
    mud::PAccelerator accel;
    mud::PPlaneDeflector plane;
    mud::PNodeRenderer renderer;
    std::vector<std::unique_ptr<mud::PSystem>> systems;
};

void BM_ParticleUpdatePerTick(benchmark::State& state) {
    Pool pool;
    for (auto _ : state) {
        pool.step();
        benchmark::DoNotOptimize(pool.systems[7]->block.begin()->position);
    }
    state.counters["particles"] = double(mud::getAllocatedParticleCount());
}
BENCHMARK(BM_ParticleUpdatePerTick)->Unit(benchmark::kMicrosecond);

// The same work on plain arrays: move and age, push along the axis, bounce
// off the plane through the origin with that normal (mirror), for 40 x 50
// particles, with the axis taken as the components take theirs.
void BM_ParticleUpdatePlainArrays(benchmark::State& state) {
    constexpr int n = kSystems * kPerSystem;
    std::vector<float> px(n), py(n), pz(n), vx(n), vy(n), vz(n), age(n);
    for (int i = 0; i < n; ++i) {
        float k = float(i % kPerSystem);
        px[i] = k * 0.1f;
        py[i] = 1.0f + k * 0.05f;
        vx[i] = 1;
        vy[i] = 3 - k * 0.1f;
    }
    // Kept opaque so the loop cannot specialise on z.
    volatile float axisZ = 1.0f;
    const float ax = 0.0f, ay = 0.0f, az = axisZ, d0 = 0.0f;
    const float push = -9.8f * kDt;
    for (auto _ : state) {
        for (int s = 0; s < kSystems; ++s) {
            const int b = s * kPerSystem, e = b + kPerSystem;
            for (int i = b; i < e; ++i) {
                px[i] += vx[i] * kDt;
                py[i] += vy[i] * kDt;
                pz[i] += vz[i] * kDt;
                age[i] += kDt;
            }
            for (int i = b; i < e; ++i) {
                vx[i] += ax * push;
                vy[i] += ay * push;
                vz[i] += az * push;
            }
            for (int i = b; i < e; ++i) {
                float va = vx[i] * ax + vy[i] * ay + vz[i] * az;
                if (va < 0.0f && px[i] * ax + py[i] * ay + pz[i] * az + va * kDt + d0 <= 0.0f) {
                    float k = -2.0f * va;
                    vx[i] += ax * k;
                    vy[i] += ay * k;
                    vz[i] += az * k;
                }
            }
        }
        benchmark::DoNotOptimize(pz[377]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParticleUpdatePlainArrays)->Unit(benchmark::kMicrosecond);

// All 40 systems drawn into a frame: 2,000 sprite quads of about one pixel.
void BM_ParticleDrawAllSystems(benchmark::State& state) {
    rancid_internals::clearPossibleDisplays();
    rancid::registerPossibleDisplays480p(true, false, false);
    rancid::DisplayOptions options;
    options.set(rancid::DisplayOptions::DISPLAY_NTSC);
    rancid::initializeRancid(options, 1.0f);
    Pool pool;
    pool.step();
    for (auto _ : state) {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        rancid::setOrthoProjectionAndFrustum(0, 640, 0, 480, 0.5f, 100.0f);
        rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
        for (auto& s : pool.systems) s->renderSelf();
        rancid::endScene(false);
    }
    rancid::uninitializeRancid();
}
BENCHMARK(BM_ParticleDrawAllSystems)->Unit(benchmark::kMicrosecond);

// The same frame without the particles: what the drawing adds to it.
void BM_ParticleDrawEmptyFrame(benchmark::State& state) {
    rancid_internals::clearPossibleDisplays();
    rancid::registerPossibleDisplays480p(true, false, false);
    rancid::DisplayOptions options;
    options.set(rancid::DisplayOptions::DISPLAY_NTSC);
    rancid::initializeRancid(options, 1.0f);
    for (auto _ : state) {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        rancid::setOrthoProjectionAndFrustum(0, 640, 0, 480, 0.5f, 100.0f);
        rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
        rancid::endScene(false);
    }
    rancid::uninitializeRancid();
}
BENCHMARK(BM_ParticleDrawEmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
