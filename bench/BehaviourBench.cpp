// One tick of 200 critters each following a two-point AI path through its
// behaviour dispatch (a follow mission pushing walk missions), beside a
// bare loop that walks the same critters along the same precomputed points
// with the same collide-and-slide move, no dispatcher or missions. The
// ratio is what the dispatcher and the mission frames cost on top of the
// move itself.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CollisionWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "reswrite/CollisionWriter.h"

namespace {

using bent::Vec3f;

// Both benchmarks drive the critters of one World, built on first use and kept until exit, so each
// starts from the positions the runs before it left. The dispatcher version calls updateTask on
// each critter's control and lets the follow mission choose the move. The bare loop chooses the
// point itself, from World::index, and calls tryMoveGravity on the same control. Whoever touches
// the critters first enters the collision world through base.enter() and holds the result for the
// whole scope.
constexpr int kCritters = 200;
using benchworld::kTick;
constexpr float kSize = 80.0f;

// The index isn't checked, so i must be 0 or 1.
struct TwoPoints : mud::AIPath {
    int numPathPoints() const override { return 2; }
    Vec3f getPathPoint(int i) const override { return points[i]; }
    Vec3f points[2];
};

struct World {
    World() : base({benchworld::floorQuad(0, 0, kSize, kSize)}) {
        mud::g_secondsPerUpdateTick = kTick;
        mud::g_updateTicksPerSecond = 29.97f;
        species = new game::Species("walker");
        species->baseCollisionRadius = 0.3f;
        species->walkSpeed = 2.0f;
        species->turnSpeed = 360.0f;
        // The fixed seed repeats the layout from run to run. rand() % 70 gives 0 to 69, so starts
        // lie between 5 and 74 and second points reach at most 77 by 76, still on the 80 by 80
        // floor.
        srand(7);
        // The array is allocated once at full size because the missions are handed addresses into
        // it, which a growing container could move.
        paths.reset(new TwoPoints[kCritters]);
        for (int i = 0; i < kCritters; ++i) {
            const float x = 5 + float(rand() % 70), y = 5 + float(rand() % 70);
            paths[size_t(i)].points[0] = Vec3f(x, y, 0);
            paths[size_t(i)].points[1] = Vec3f(x + 3, y + 2, 0);
            game::CritterInit init;
            init.species = species;
            init.position = Vec3f(x, y, 0.3f);
            init.script = "";
            game::Critter* c = new game::Critter(init);
            critters.push_back(c);
            auto* d = static_cast<game::AIDispatch*>(c->control);
            bent::Dispatcher::ScopedSpawn scope(d);
            game::simpleFollowMission(d, &paths[size_t(i)], 0.5f, false, false);
        }
        index.assign(kCritters, 0);
        // The constructor gives up the collision world here, so that each later user can enter it
        // for its own scope.
        base.leave();
    }
    // The critters go first, while the world is entered and their species and paths still exist.
    // The species they were built with is deleted last, and the members, base among them, follow
    // after this body.
    ~World() {
        benchworld::Entered in = base.enter();
        for (game::Critter* c : critters) delete c;
        base.cleaner.purge();
        delete species;
    }

    benchworld::CollisionWorld base;
    game::Species* species = nullptr;
    std::vector<game::Critter*> critters;
    std::unique_ptr<TwoPoints[]> paths;
    std::vector<int> index;
};

// The first caller pays for building the world before its timed loop begins.
World& world() {
    static World w;
    return w;
}

void BM_BehaviourFollowTick(benchmark::State& state) {
    World& w = world();
    benchworld::Entered in = w.base.enter();
    for (auto _ : state) {
        for (game::Critter* c : w.critters)
            static_cast<game::AIDispatch*>(c->control)->updateTask();
        benchmark::DoNotOptimize(w.critters.front()->position.x);
    }
    state.SetItemsProcessed(state.iterations() * kCritters);
}
BENCHMARK(BM_BehaviourFollowTick)->Unit(benchmark::kMicrosecond);

// The same walk written out: velocity to the current point, a turn step,
// the move, and the next point within the radius.
void BM_BehaviourFollowTick_BareLoop(benchmark::State& state) {
    World& w = world();
    benchworld::Entered in = w.base.enter();
    for (auto _ : state) {
        for (int i = 0; i < kCritters; ++i) {
            game::Critter* c = w.critters[size_t(i)];
            auto* d = static_cast<game::AIDispatch*>(c->control);
            // A reference, so that a switch of point lasts into the next tick and into later runs
            // of this benchmark.
            int& k = w.index[size_t(i)];
            Vec3f t = w.paths[size_t(i)].points[k];
            // Height is left out, as the critters start 0.3 above path points that lie at 0.
            Vec3f dv(t.x - c->position.x, t.y - c->position.y, 0);
            float l2 = dv.lengthSquared();
            // 0.25 is the square of the 0.5 given to simpleFollowMission, so change them together.
            // A critter still at its start is within reach of point 0, so its first tick only
            // switches to point 1 and makes no move.
            if (l2 <= 0.25f) {
                k = 1 - k;
                continue;
            }
            float step = 2.0f * kTick;
            // The speed of 2 and the turn rate of 360 below repeat the species' values and must
            // follow them. For an offset of (3, 2), l2 is 13 and the factor about 0.555, giving a
            // velocity of about (1.66, 1.11). The test above has already ruled out a zero length.
            Vec3f v = l2 < step * step ? dv * (1.0f / kTick) : dv * (2.0f / std::sqrt(l2));
            bool done = false;
            bent::Quat4f q = game::calcTurnToDirection(c->orientation, v, 360.0f, done);
            d->tryMoveGravity(q, v, true, false, true);
        }
        benchmark::DoNotOptimize(w.critters.front()->position.x);
    }
    state.SetItemsProcessed(state.iterations() * kCritters);
}
BENCHMARK(BM_BehaviourFollowTick_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
