// One tick of the player's child under the new player control (the stick
// record, the walk steering, the state's logic, the ground probe and the
// movement probe) beside the movement probe alone for the same child and
// speed. The child runs in circles on a floor, so every tick walks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CollisionWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/NewPlayerControl.h"
#include "reswrite/CollisionWriter.h"

namespace {

using bent::Vec3f;

using benchworld::kTick;

// A 40 x 40 floor of unit squares around the origin.
std::vector<reswrite::CollisionMeshDesc> floor() {
    std::vector<Vec3f> corners;
    for (int j = -20; j < 20; ++j)
        for (int i = -20; i < 20; ++i) {
            const float x = float(i), y = float(j);
            corners.insert(corners.end(),
                           {Vec3f(x, y, 0), Vec3f(x + 1, y, 0), Vec3f(x + 1, y + 1, 0),
                            Vec3f(x, y, 0), Vec3f(x + 1, y + 1, 0), Vec3f(x, y + 1, 0)});
        }
    return reswrite::splitIntoMeshes(corners, 0x10);
}

struct Course {
    Course() : base(floor()) {
        species = new game::Species("kid");
        species->baseCollisionRadius = 0.3f;
        species->collisionAspectRatio = 3.0f;
        species->walkSpeed = 1.5f;
        species->runSpeed = 5.0f;
        species->popsicle = new game::Popsicle;
        species->popsicle->center = Vec3f(0, 0, 0.18f);
        species->popsicle->size = Vec3f(0.6f, 0.6f, 1.44f);
        species->popsicle->stickLength = 0.36f;
        pad.initControllerState();
        control = new game::NewPlayerControl();
        control->setPad(&pad);
        game::CritterInit init;
        init.species = species;
        init.position = Vec3f(0, 0, 0.9f);
        init.control = control;
        child = new game::Critter(init);
        // Into the walk: standing, then the stick held.
        pad.mainStick = bent::Vec2f(0, 1);
        for (int i = 0; i < 40; ++i) tick();
        base.leave();
    }
    ~Course() {
        benchworld::Entered in = base.enter();
        delete child;
        base.scheduler.abortAllTasks();
        base.cleaner.purge();
        delete species;
    }
    // The stick turns a little each tick: the child runs in circles.
    void tick() {
        heading += 0.05f;
        pad.mainStick = bent::Vec2f(-std::sin(heading), std::cos(heading));
        control->updateTask();
    }

    benchworld::CollisionWorld base;
    game::Species* species = nullptr;
    bent::ControllerState pad;
    game::NewPlayerControl* control = nullptr;
    game::Critter* child = nullptr;
    float heading = 0.0f;
};

Course& course() {
    static Course c;
    return c;
}

void BM_PlayerControlTick(benchmark::State& state) {
    Course& c = course();
    benchworld::Entered in = c.base.enter();
    for (auto _ : state) {
        c.tick();
        benchmark::DoNotOptimize(c.child->getPos());
    }
    state.counters["walking"] = c.control->getState() == game::CS_WALK ? 1 : 0;
}
BENCHMARK(BM_PlayerControlTick)->Unit(benchmark::kMicrosecond);

// The same child's move at the same speed through the movement probe only.
void BM_PlayerControlTick_ProbeAlone(benchmark::State& state) {
    Course& c = course();
    benchworld::Entered in = c.base.enter();
    const Vec3f v = c.control->getVelocity();
    for (auto _ : state) {
        game::TryMoveInfo m;
        m.mover = c.child;
        m.zRadius = c.child->bodyZRadius();
        m.timeStep = kTick;
        m.startPos = c.child->getPos();
        m.velocity = Vec3f(v.x, v.y, -20 * kTick);
        m.snapToGround = 1;
        m.popsicle = *c.species->popsicle;
        m.collisionMask = game::TryMoveInfo::kDefaultMask;
        m.probe();
        benchmark::DoNotOptimize(m.newPos);
    }
}
BENCHMARK(BM_PlayerControlTick_ProbeAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
