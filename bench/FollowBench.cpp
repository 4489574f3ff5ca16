// Three companions following the player for one tick over a U-shaped
// navigation mesh, where the straight way is blocked so each builds a new
// path to the player, beside the same three path searches alone in the
// same run. The difference is the follow logic itself: the goal, the
// arrival step, the move through the collision probe and the animation.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CollisionWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/LevelResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/nav/Mesh.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/PlayerDispatch.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/LevelWriter.h"

namespace {

using bent::Vec3f;

constexpr int kSide = 20;
constexpr int kCompanions = 3;

struct FollowWorld {
    FollowWorld() : base({benchworld::floorQuad(-1, -1, kSide + 1, kSide + 1)}) {
        // A U: along y = 0, up x = kSide - 1, back along y = kSide - 1.
        std::vector<Vec3f> corners;
        std::vector<uint32_t> kinds;
        auto square = [&](int x, int y) {
            const float fx = float(x), fy = float(y);
            corners.insert(corners.end(),
                           {Vec3f(fx, fy, 0), Vec3f(fx, fy + 1, 0), Vec3f(fx + 1, fy, 0),
                            Vec3f(fx + 1, fy, 0), Vec3f(fx, fy + 1, 0), Vec3f(fx + 1, fy + 1, 0)});
            kinds.insert(kinds.end(), {0, 0});
        };
        for (int x = 0; x < kSide; ++x) square(x, 0);
        for (int y = 1; y < kSide - 1; ++y) square(kSide - 1, y);
        for (int x = 0; x < kSide; ++x) square(x, kSide - 1);
        reswrite::LevelDesc d;
        d.cells.resize(1);
        d.navMesh = reswrite::buildNavMesh(corners, kinds);
        level = reswrite::makeLevel(d);
        game::nav::Mesh::setup(mesh());

        species = new game::Species("kid");
        species->baseCollisionRadius = 0.25f;
        species->collisionAspectRatio = 2.0f;
        species->walkSpeed = 2.0f;
        species->runSpeed = 6.0f;
        species->popsicle = new game::Popsicle;
        species->popsicle->center = Vec3f(0, 0, 0.1f);
        species->popsicle->size = Vec3f(0.5f, 0.5f, 0.8f);
        species->popsicle->stickLength = 0.2f;
        player = make(Vec3f(0.5f, kSide - 0.5f, 0.5f));
        for (int i = 0; i < kCompanions; ++i) {
            starts[i] = Vec3f(0.5f + float(i), 0.5f, 0.5f);
            dispatches[i].critter = make(starts[i]);
            follows[i] = new game::FollowPlayerMission(&dispatches[i]);
            follows[i]->setTarget(player, Vec3f());
            dispatches[i].spawn(follows[i]);
        }
        base.leave();
    }
    const twig::nav::MeshData* mesh() const {
        return twig::LevelResource::at(level.bytes.data())->getNavMeshData();
    }

    game::Critter* make(const Vec3f& at) {
        game::CritterInit init;
        init.species = species;
        init.position = at;
        init.wantNavigation = 1;
        init.navMask = 1;
        return new game::Critter(init);
    }
    // Back at the start with no path, so the tick searches again.
    void reset(int i) {
        game::Critter* c = dispatches[i].getCritter();
        c->warp(starts[i], bent::Quat4f(), nullptr);
        c->findCurrentNavCell();
        dispatches[i].velocity = Vec3f();
        follows[i]->pathMode = 0;
        follows[i]->pathFailed = 0;
    }
    // Made current for one run; the mesh is built again, so the player
    // finds its cell again (the companions do in reset).
    benchworld::Entered enter() { return benchworld::Entered(&base.sim, base.map, mesh()); }

    benchworld::CollisionWorld base;
    reswrite::Blob level;
    game::Species* species = nullptr;
    game::Critter* player = nullptr;
    Vec3f starts[kCompanions];
    game::PlayerDispatch dispatches[kCompanions];
    game::FollowPlayerMission* follows[kCompanions] = {};
};

FollowWorld& followWorld() {
    static FollowWorld w;
    return w;
}

void BM_CompanionsFollowOneTick(benchmark::State& state) {
    FollowWorld& w = followWorld();
    benchworld::Entered in = w.enter();
    w.player->findCurrentNavCell();
    int paths = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCompanions; ++i) {
            w.reset(i);
            w.dispatches[i].update();
            paths += w.follows[i]->pathMode;
        }
    }
    if (paths == 0) state.SkipWithError("the companions built no path");
}
BENCHMARK(BM_CompanionsFollowOneTick);

void BM_CompanionPathSearchesAlone(benchmark::State& state) {
    FollowWorld& w = followWorld();
    benchworld::Entered in = w.enter();
    w.player->findCurrentNavCell();
    int built = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCompanions; ++i) {
            w.reset(i);
            built += w.dispatches[i].getCritter()->buildNavPath(w.player) ? 1 : 0;
        }
    }
    if (built == 0) state.SkipWithError("no path was built");
}
BENCHMARK(BM_CompanionPathSearchesAlone);

}  // namespace
