// The tick of 100 critters with 60-bone bodies blending two animations
// (both phases: sounds, blink, fields, touch-damage queries of the thing
// tree, the skeleton and its markers), beside the same bodies' evaluation
// alone. The tick's extra cost is the critter's own logic and its tree
// query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BlendingBodies.h"
#include "SavedWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "reswrite/BodyWriter.h"

namespace {

constexpr int kCritters = 100;
constexpr int kBones = 60;

using benchbodies::ArenaBlob;
using benchbodies::blend;
using benchbodies::walkers;

reswrite::BodyDesc skeleton() { return benchbodies::skeleton(kBones, true); }
// The axis and amount tell the two animations apart: the walk turns about axis 0 by 0.6 and the
// wave about axis 1 by 0.4.
reswrite::AnimDesc swing(int axis, float amount) {
    return benchbodies::swing(kBones, true, axis, amount);
}

// The saved state is the first member, so it is taken before the constructor replaces the current
// simulation and is destroyed after everything else here. The critters are made last, once the
// scheduler, tree and cleaner are wired in.
struct World {
    World()
        : body(reswrite::makeBody(skeleton(), 0)),
          walk(reswrite::makeBodyAnim(swing(0, 0.6f))),
          wave(reswrite::makeBodyAnim(swing(1, 0.4f))) {
        static std::vector<char> scratch(0x20000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        mud::g_sim = &sim;
        species = walkers(kCritters, body, walk, wave, scheduler, &critters);
    }
    ~World() {
        // Critters go first and their species last, since they refer to it; the purge runs in
        // between, while the tree and scheduler still exist.
        for (game::Critter* c : critters) delete c;
        cleaner.purge();
        delete species;
    }
    benchworld::SavedWorld saved;
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
    ArenaBlob body, walk, wave;
    game::Species* species = nullptr;
    std::vector<game::Critter*> critters;
};

void BM_CritterTick(benchmark::State& state) {
    World w;
    w.scheduler.secondsPerTick = 1.0f / 30.0f;
    for (auto _ : state) {
        // Asks for one frame beyond the next one, so each iteration moves the scheduler on by a
        // single frame.
        w.scheduler.runTo(w.scheduler.nextFrame + 1, 1.0f);
        benchmark::DoNotOptimize(w.critters.back()->body->bones[kBones - 1].world.m[3][1]);
    }
}
BENCHMARK(BM_CritterTick)->Unit(benchmark::kMicrosecond);

// The same bodies, evaluated alone each tick.
void BM_CritterBodiesAlone(benchmark::State& state) {
    bent::Scheduler sched;
    // This benchmark makes no World, so it has to set up the thread's stack allocator itself, for
    // instance when it is run alone.
    static std::vector<char> scratch(0x20000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    ArenaBlob body(reswrite::makeBody(skeleton(), 0));
    ArenaBlob walk(reswrite::makeBodyAnim(swing(0, 0.6f)));
    ArenaBlob wave(reswrite::makeBodyAnim(swing(1, 0.4f)));
    std::vector<std::unique_ptr<mud::Body>> bodies;
    for (int i = 0; i < kCritters; ++i) {
        bodies.emplace_back(new mud::Body(body.as<twig::BodyResource>(), &sched));
        blend(*bodies.back(), walk, wave, sched);
    }
    for (auto _ : state) {
        // Nothing runs this scheduler, so its clock is moved by hand, by about a thirtieth of a
        // second. Without it the blend would be evaluated at the same moment on every pass.
        sched.clockMs += 33;
        for (auto& b : bodies) {
            b->syncSkeleton(bent::Mat4f::identity, 0);
            b->syncMarkers();
        }
        // Reads the same matrix element of the last body as the tick benchmark does, so that the
        // result counts as used.
        benchmark::DoNotOptimize(bodies.back()->bones[kBones - 1].world.m[3][1]);
    }
}
BENCHMARK(BM_CritterBodiesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
