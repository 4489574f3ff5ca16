// One tick of 50 grumblers in the sample level's end room, on its floor,
// mesh and collision, with the eldest standing among them: as henchmen
// (the henchmen control, patrols on the level's beat, and for those that
// see her detection, the chase and the swing), beside the same 50
// critters with no mission at all (their own update and an empty
// dispatcher pass: their script names no mission). Both sets run both critter phases and their
// controls on a scheduler of their own, so the game's other tasks are not timed. The ratio is what
// the enemy kit costs on top of the critter update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameStart.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"

#if defined(TANDREL_SAMPLE_DISC)

namespace {

constexpr int kHenchmen = 50;

// 50 critters of the grumbler's species over the end room, running the
// script given, on a scheduler of their own.
struct Crowd {
    explicit Crowd(const char* script) {
        scheduler.secondsPerTick = mud::g_secondsPerUpdateTick;
        game::Critter* child = game::SquadController::getController()->getActivePlayer();
        game::Species* s = game::findSpecies("grumbler");
        bent::Scheduler* game = mud::g_sim->gameScheduler;
        mud::g_sim->gameScheduler = &scheduler;
        for (int i = 0; i < kHenchmen; ++i) {
            game::CritterInit init;
            init.species = s;
            init.position = bent::Vec3f(-4.0f + float(i % 10) * 0.9f, 21.5f + float(i / 10) * 1.6f,
                                        child->position.z + 0.3f);
            init.cell = child->getThingCell();
            init.script = script;
            critters.emplace_back(new game::Critter(init));
        }
        mud::g_sim->gameScheduler = game;
        for (int i = 0; i < 3; ++i) tick();
    }
    ~Crowd() {
        for (game::Critter* c : critters) delete c;
    }
    void tick() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }

    bent::Scheduler scheduler;
    std::vector<game::Critter*> critters;
};

void run(benchmark::State& state, const char* script) {
    if (!benchgame::enterRooms(state, "end")) return;
    {
        Crowd crowd(script);
        for (auto _ : state) {
            crowd.tick();
            benchmark::DoNotOptimize(crowd.critters.front()->position.x);
        }
        state.SetItemsProcessed(state.iterations() * kHenchmen);
        state.counters["us_per_critter"] =
            benchmark::Counter(double(kHenchmen) * double(state.iterations()),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    game::gameUpdate(1);
}

void BM_HenchmenTick(benchmark::State& state) { run(state, "henchman_patrol grumbler_patrol"); }
BENCHMARK(BM_HenchmenTick)->Unit(benchmark::kMicrosecond);

// A script that names no registered mission starts nothing.
void BM_HenchmenTick_BareCritters(benchmark::State& state) { run(state, "no_mission"); }
BENCHMARK(BM_HenchmenTick_BareCritters)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
