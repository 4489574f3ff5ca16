// One tick of 100 critters moving through the movement probe over a level
// of 7,200 faces with pillars (in meshes of at most 256), beside the same
// collision questions, two segments and three boxes per sub-step, put
// straight to the level's collision map. The probe's extra cost is the
// thing tree (the other critters are candidates too) and its own logic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CollisionWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "reswrite/CollisionWriter.h"

namespace {

using bent::Vec3f;

constexpr int kCritters = 100;
// Quads along each side of the floor: 60 by 60 quads of two triangles make the 7,200 floor faces.
constexpr int kQuads = 60;
using benchworld::kTick;

// The floor's height at a point, within 0.25 of zero. The level and the critters' starting
// positions both use it, so a critter placed on a whole-numbered corner starts at a known distance
// above the floor.
float height(float x, float y) { return 0.25f * std::sin(x * 0.37f) * std::cos(y * 0.29f); }

// Returns a plain list of corners, three to a face with none shared, which is cut into meshes at
// the end. Neighbouring quads meet without gaps because each corner's height depends only on its x
// and y.
std::vector<reswrite::CollisionMeshDesc> level() {
    std::vector<Vec3f> corners;
    for (int j = 0; j < kQuads; ++j)
        for (int i = 0; i < kQuads; ++i) {
            auto p = [](int x, int y) { return Vec3f(float(x), float(y), height(x, y)); };
            corners.insert(corners.end(), {p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j),
                                           p(i + 1, j + 1), p(i, j + 1)});
        }
    // Pillars every 6 units: walls the critters slide along.
    for (int j = 3; j < kQuads; j += 6)
        for (int i = 3; i < kQuads; i += 6) {
            // Pillars start at 3, 9 and so on up to 57 on both axes, which makes 100 of them. Each
            // is four walls of two faces from -1 to 3, so it cuts right through the floor and adds
            // 8 faces.
            const float x0 = float(i), y0 = float(j), x1 = x0 + 0.8f, y1 = y0 + 0.8f;
            const Vec3f c[4] = {Vec3f(x0, y0, -1), Vec3f(x1, y0, -1), Vec3f(x1, y1, -1),
                                Vec3f(x0, y1, -1)};
            for (int s = 0; s < 4; ++s) {
                Vec3f a = c[s], b = c[(s + 1) % 4];
                Vec3f at(a.x, a.y, 3), bt(b.x, b.y, 3);
                corners.insert(corners.end(), {a, at, bt, a, bt, b});
            }
        }
    return reswrite::splitIntoMeshes(corners, 0x10);
}

// The base comes first, because the critters have to be created while its simulation is the
// current one. Once they exist the constructor leaves that simulation, and whoever uses the world
// later must enter it again.
struct World {
    World() : base(level()) {
        species = new game::Species("runner");
        species->baseCollisionRadius = 0.3f;
        species->collisionAspectRatio = 3.0f;
        species->runSpeed = 4.0f;
        species->popsicle = new game::Popsicle;
        const float r = 0.3f, h = 0.9f;
        species->popsicle->center = Vec3f(0, 0, 0.2f * h);
        species->popsicle->size = Vec3f(2 * r, 2 * r, 1.6f * h);
        species->popsicle->stickLength = 0.4f * h;
        // A fixed seed gives the same places and headings on each run with the same C library.
        srand(11);
        for (int i = 0; i < kCritters; ++i) {
            game::CritterInit init;
            init.species = species;
            // The remainder is 0 to 55, so both coordinates are whole numbers from 2 to 57 and
            // keep clear of the floor's outer edge.
            const float x = 2 + float(rand() % (kQuads - 4)), y = 2 + float(rand() % (kQuads - 4));
            init.position = Vec3f(x, y, height(x, y) + h);
            game::Critter* c = new game::Critter(init);
            const float a = float(rand()) / float(RAND_MAX) * 6.2831853f;
            critters.push_back(c);
            // Speed 4 along the heading, with a downward part of 20 times the tick, about -0.67.
            velocities.push_back(Vec3f(std::cos(a) * 4, std::sin(a) * 4, -20 * kTick));
        }
        base.leave();
    }
    ~World() {
        // The world was left after construction, so its simulation is made current again for the
        // purge.
        benchworld::Entered in = base.enter();
        base.cleaner.purge();
        delete species;
    }

    // Builds a fresh move from the critter's present position and its fixed velocity. The
    // benchmarks do not write the probe's result back to the critter, so they can put the same
    // moves again on each iteration.
    game::TryMoveInfo moveOf(int i) const {
        game::TryMoveInfo m;
        m.mover = critters[size_t(i)];
        m.zRadius = critters[size_t(i)]->bodyZRadius();
        m.timeStep = kTick;
        m.startPos = critters[size_t(i)]->getPos();
        m.velocity = velocities[size_t(i)];
        m.snapToGround = 1;
        m.popsicle = *species->popsicle;
        return m;
    }

    benchworld::CollisionWorld base;
    game::Species* species = nullptr;
    std::vector<game::Critter*> critters;
    std::vector<Vec3f> velocities;
};

// Built on the first call and shared by both benchmarks, so they ask about the same critters in
// the same places.
World& world() {
    static World w;
    return w;
}

void BM_CritterProbe(benchmark::State& state) {
    World& w = world();
    benchworld::Entered in = w.base.enter();
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kCritters; ++i) {
            game::TryMoveInfo m = w.moveOf(i);
            m.probe();
            sum += m.newPos.x + m.newPos.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCritters);
}
BENCHMARK(BM_CritterProbe)->Unit(benchmark::kMicrosecond);

// The probe's questions, two sub-steps each: the vertical segment, the
// push-out box, the box of the horizontal move, the ground segment and the
// second push-out box, straight to the map.
void BM_CritterProbe_MapDirect(benchmark::State& state) {
    World& w = world();
    benchworld::Entered in = w.base.enter();
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kCritters; ++i) {
            const game::TryMoveInfo m = w.moveOf(i);
            Vec3f p = m.startPos;
            const float h = m.zRadius;
            for (int step = 0; step < 2; ++step) {
                // Two steps of a sixtieth of a second come close to one tick. At speed 4 each step
                // covers about 0.067 units.
                const Vec3f d = m.velocity * (1.0f / 60.0f);
                mud::SimCollisionResult r;
                // Both masks used in this loop contain 0x10, the class the level's meshes were
                // given.
                w.base.map->collideSegment(Vec3f(p.x, p.y, p.z + h), Vec3f(p.x, p.y, p.z - h + d.z),
                                           0x2010, &r);
                bent::BoundingBox box;
                for (const Vec3f& at : {p, p + Vec3f(d.x, d.y, 0), p + Vec3f(d.x, d.y, 0)}) {
                    m.popsicle.getPopsicleBounds(at, &box);
                    mud::SimCollisionResult b;
                    b.queryFlags = 0xe;
                    if (w.base.map->collideBox(box, 0x10, &b)) sum += b.normal.x;
                }
                mud::SimCollisionResult g;
                g.queryFlags = 0x8;
                // Reaches from a quarter of h below the centre to 0.1 below the foot. With h at
                // 0.9 that is from 0.225 to 1.0 under p.
                if (w.base.map->collideSegment(Vec3f(p.x, p.y, p.z - h + 0.75f * h),
                                               Vec3f(p.x, p.y, p.z - h - 0.1f), 0x2010, &g))
                    sum += g.point.z;
                // Only the horizontal part is carried on, and no hit changes p, so both steps ask
                // the same number of questions whatever the answers are.
                p = p + Vec3f(d.x, d.y, 0);
            }
            sum += p.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCritters);
}
BENCHMARK(BM_CritterProbe_MapDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
