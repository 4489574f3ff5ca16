// The tick of 100 critters whose 60-bone bodies blend two animations, each
// critter also carrying an effect at its head (the disc's health marker, a
// particle system) and a drop shadow (the disc's blob, probing the ground
// every tick and projecting onto it). Its peer in the same run is
// BM_CritterBodiesAlone (CritterTickBench.cpp): the same bodies' evaluation
// alone. Both read the sample disc's startup file.
#include <benchmark/benchmark.h>

#if defined(TANDREL_SAMPLE_DISC)
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchDisc.h"
#include "BlendingBodies.h"
#include "SavedWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/DropShadow.h"
#include "main/critters/Species.h"
#include "reswrite/BodyWriter.h"
#include "reswrite/CollisionWriter.h"

namespace {

constexpr int kCritters = 100;
constexpr int kBones = 60;

using benchbodies::ArenaBlob;

struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
};

struct LivingWorld {
    LivingWorld()
        : disc(TANDREL_SAMPLE_DISC),
          ownsResources(tandrel::getResourceManager() == nullptr),
          body(reswrite::makeBody(benchbodies::skeleton(kBones, true), 0)),
          walk(reswrite::makeBodyAnim(benchbodies::swing(kBones, true, 0, 0.6f))),
          wave(reswrite::makeBodyAnim(benchbodies::swing(kBones, true, 1, 0.4f))) {
        static std::vector<char> scratch(0x20000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        tandrel::initResourceManager();
        tandrel::loadResFile("startup.res", 0, 0);

        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        mud::g_sim = &sim;
        scheduler.secondsPerTick = 1.0f / 30.0f;
        scheduler.frameSeconds = 1.0f / 30.0f;
        // A floor under the whole crowd for the shadows' probes.
        reswrite::CollisionMeshDesc floor;
        floor.classBits = 0x10;
        floor.vertices = {{-5, -5, 0}, {35, -5, 0}, {35, 35, 0}, {-5, 35, 0}};
        floor.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        reswrite::Blob blob = reswrite::makeCollisionSection({floor});
        ground.reset(
            static_cast<uint8_t*>(std::aligned_alloc(32, (blob.size() + 31) & ~size_t{31})));
        std::memcpy(ground.get(), blob.bytes.data(), blob.size());
        mud::mapCreate(twig::CollisionSectionResource::at(ground.get()));

        species = benchbodies::walkers(kCritters, body, walk, wave, scheduler, &critters);
        for (game::Critter* c : critters) {
            effects.emplace_back(new game::AttachedEffect("fx/items/health/fx_health", 1, c, "head",
                                                          &scheduler, false));
            shadows.emplace_back(new DropShadow());
            shadows.back()->setTarget(c);
        }
    }
    ~LivingWorld() {
        shadows.clear();
        effects.clear();
        for (game::Critter* c : critters) delete c;
        // Stopped effects end on their next update; none comes, so end them
        // here before their file is unloaded.
        for (mud::EffectGraph* g : sim.liveEffectGraphs) g->addFlag(mud::NodeGraph::FLAG_DONE);
        sim.deleteDoneEffectGraphs();
        cleaner.purge();
        delete species;
        // The game's caches, when it runs, stay as they were.
        if (ownsResources) tandrel::shutdownResourceManager();
    }
    bool complete() const {
        for (const auto& e : effects)
            if (!e->running()) return false;
        for (const auto& s : shadows)
            if (s->effect.empty()) return false;
        return true;
    }

    benchdisc::UseDisc disc;
    bool ownsResources;
    benchworld::SavedWorld saved;
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
    ArenaBlob body, walk, wave;
    std::unique_ptr<uint8_t, Free> ground;
    game::Species* species = nullptr;
    std::vector<game::Critter*> critters;
    std::vector<std::unique_ptr<game::AttachedEffect>> effects;
    std::vector<std::unique_ptr<DropShadow>> shadows;
};

void BM_CritterTickWithEffectsAndShadows(benchmark::State& state) {
    LivingWorld w;
    if (!w.complete()) {
        state.SkipWithError("the disc's effects did not start");
        return;
    }
    for (auto _ : state) {
        w.scheduler.runTo(w.scheduler.nextFrame + 1, 1.0f);
        benchmark::DoNotOptimize(w.shadows.back()->height);
    }
}
BENCHMARK(BM_CritterTickWithEffectsAndShadows)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
