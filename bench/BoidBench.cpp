// 200 walking rats (boids) in the sample level's end room, in sight of the
// camera so none rests: one tick of their steering and moves, reported per
// boid. Beside it, the neighbour search the steering could use: each rat's
// neighbours within its avoid distance from the thing tree, against the
// all-pairs walk over the rat list that the rats' mutual avoidance makes,
// on the same 200 rats in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameStart.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/enemies/RatBoidMission.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"

#if defined(TANDREL_SAMPLE_DISC)

namespace {

// Each benchmark enters the end room, builds its own Rats, times one kind of work on them and
// destroys them before the game's next update. The rats are created while a private scheduler
// stands in for the game's, and tick() runs only that scheduler. The two neighbour searches never
// tick inside their timed loops, so every iteration repeats the same question over the same
// positions.
constexpr int kBoids = 200;
constexpr float kAvoid = 2.0f;

// Needs the room entered, an active player and the kitchen rat species, because none of these is
// checked here. enterEndRoom must have returned true first.
struct Rats {
    Rats() {
        scheduler.secondsPerTick = mud::g_secondsPerUpdateTick;
        game::Critter* child = game::SquadController::getController()->getActivePlayer();
        game::Species* s = game::findSpecies("kitchenrat");
        // The game's own scheduler is put back once the rats exist. This local doesn't hide the
        // namespace in game::CritterInit below, as lookup of a name before :: ignores variables.
        bent::Scheduler* game = mud::g_sim->gameScheduler;
        mud::g_sim->gameScheduler = &scheduler;
        for (int i = 0; i < kBoids; ++i) {
            game::CritterInit init;
            init.species = s;
            // Twenty columns by ten rows: rat 45 is in column 5, row 2, at x -2.25, y 22.3. The
            // spacing is well under kAvoid, so every rat starts with neighbours in range.
            init.position = bent::Vec3f(-4.5f + float(i % 20) * 0.45f, 20.5f + float(i / 20) * 0.9f,
                                        child->position.z + 0.1f);
            // All rats take the player's cell instead of one looked up from their positions, so
            // the player must already be in this room.
            init.cell = child->getThingCell();
            init.script = "rat_patrol";
            critters.emplace_back(new game::Critter(init));
        }
        mud::g_sim->gameScheduler = game;
        // Three ticks before any timing keep the rats' first steps out of the measurement.
        for (int i = 0; i < 3; ++i) tick();
    }
    // The rats are deleted in the body, while the scheduler they were created under still exists,
    // as members are destroyed only afterwards.
    ~Rats() {
        for (game::Critter* c : critters) delete c;
    }
    void tick() {
        // Nothing is drawn between these ticks, so the rats are marked as drawn in the current
        // frame by hand to keep them from resting.
        for (game::Critter* c : critters) c->lastDrawFrame = uint32_t(mud::g_currentFrame);
        scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
    }

    bent::Scheduler scheduler;
    std::vector<game::Critter*> critters;
};

// On false the caller must return at once. A missing species ends as a skipped run with a message,
// not as a null pointer in Rats.
bool enterEndRoom(benchmark::State& state) {
    if (!benchgame::enterRooms(state, "end")) return false;
    if (game::findSpecies("kitchenrat") != nullptr) return true;
    state.SkipWithError("the disc has no kitchen rat");
    return false;
}

void perBoid(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBoids);
    state.counters["us_per_boid"] =
        benchmark::Counter(double(kBoids) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RatBoidsTick200(benchmark::State& state) {
    if (!enterEndRoom(state)) return;
    {
        Rats rats;
        for (auto _ : state) {
            rats.tick();
            benchmark::DoNotOptimize(rats.critters.front()->position.x);
        }
        perBoid(state);
    }
    // The inner block has already destroyed the rats, so this update runs without them and outside
    // the timing.
    game::gameUpdate(1);
}
BENCHMARK(BM_RatBoidsTick200)->Unit(benchmark::kMicrosecond);

// Each rat's neighbours within the avoid distance, counted.
void BM_RatNeighbours200_ThingTree(benchmark::State& state) {
    if (!enterEndRoom(state)) return;
    {
        Rats rats;
        long found = 0;
        for (auto _ : state) {
            for (game::Critter* c : rats.critters) {
                // A new array for each rat, so no results carry over from the one before.
                bent::StackArray<mud::Thing*> near;
                mud::g_sim->thingTree->find(c->position, kAvoid, near);
                // The tree holds things of any kind, so this count can include more than rats. The
                // distance test is strict: something exactly 2 away is not counted.
                for (mud::Thing* t : near)
                    found +=
                        t != c && (t->getPos() - c->position).lengthSquared() < kAvoid * kAvoid;
            }
        }
        benchmark::DoNotOptimize(found);
        perBoid(state);
    }
    game::gameUpdate(1);
}
BENCHMARK(BM_RatNeighbours200_ThingTree)->Unit(benchmark::kMicrosecond);

void BM_RatNeighbours200_AllPairs(benchmark::State& state) {
    if (!enterEndRoom(state)) return;
    {
        Rats rats;
        long found = 0;
        for (auto _ : state) {
            for (game::Critter* c : rats.critters)
                for (const game::RatBoidMission* r = game::RatBoidMission::head(); r != nullptr;
                     r = r->next()) {
                    const game::Critter* o = r->getCritter();
                    found += o != nullptr && o != c &&
                             (o->position - c->position).lengthSquared() < kAvoid * kAvoid;
                }
        }
        benchmark::DoNotOptimize(found);
        perBoid(state);
    }
    game::gameUpdate(1);
}
BENCHMARK(BM_RatNeighbours200_AllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
