#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/LevelResource.h"
#include "gltf/LevelImporter.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "mud/render/TestLevel.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/CollisionWriter.h"
#include "support/SampleLevelSource.h"
#include "support/ScopedValue.h"

namespace cameratest {

// The sample disc's rooms: three rooms 10 wide, 10 deep and 4 high along
// y ("entry" 0-10, "hall" 10-20, "end" 20-30), x from -5 to 5, joined by
// doorways 3 wide and 3 high at y = 10 and y = 20; collision from the same
// faces. The simulation is filled as the game loop fills it, with the
// game's camera stack.
class CameraWorld {
public:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    CameraWorld() {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        scheduler.secondsPerTick = kTick;
        scheduler.ticksPerSecond = 1.0f / kTick;
        scheduler.frameSeconds = kTick;
        sim.gameScheduler = &scheduler;
        sim.menuScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        sim.cameraStack = &stack;
        mud::g_sim = &sim;
        mud::beginUpdate(kTick, 1.0f / kTick);
        gltf::ImportedLevel imported;
        EXPECT_TRUE(importSampleLevelUnlit(&imported));
        level.reset(new AlignedBytes(reswrite::makeLevel(imported.desc)));
        collision.reset(new AlignedBytes(reswrite::makeCollisionSection(
            reswrite::splitIntoMeshes(imported.collisionTriangles, gltf::kLevelCollisionClass))));
        renderer.initializeRenderer(twig::LevelResource::at(level->data()), 64);
        sim.renderer = &renderer;
        mud::mapCreate(twig::CollisionSectionResource::at(collision->data()));
        game::critteranim::setupDefaultInfo();
        game::customFeaturesInit();
        mud::initLua();
        // A child whose eyes are 0.6 above its feet, and an enemy the
        // camera locks on within 6.
        EXPECT_EQ(mud::lua_dostring(g_LuaState,
                                    "species = { child = { baseCollisionRadius = 0.3, "
                                    "collisionAspectRatio = 2 }, "
                                    "enemy = { lockOnDistance = 6 } }"),
                  0);
        game::Species::init();
    }
    ~CameraWorld() {
        cleaner.purge();
        game::Species::destroyAll();
        mud::closeLua();
        stack.cameras.clear();
        renderer.uninitializeRenderer();
        mud::endUpdate();
        mud::g_secondsPerUpdateTick = 0.0f;
        mud::g_updateTicksPerSecond = 0.0f;
        savedSim_.restore();
    }
    mud::Cell* cell(int i) { return sim.getCell(i); }
    // A critter of that species standing at the point in the cell; the
    // thing cleaner deletes it with the world.
    game::Critter* critter(const char* species, const bent::Vec3f& at, float heading, int c) {
        game::CritterInit init;
        init.species = game::Species::byName(species);
        init.position = at;
        game::Critter* made = new game::Critter(init);
        made->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), cell(c));
        return made;
    }

    // The engine's tick at 59.94 Hz.
    static constexpr float kTick = 2.0f / 59.94f;

    rancidtest::Backend backend;
    bent::Scheduler scheduler;
    mud::Sim sim;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    game::TandrelCamStack stack;
    mud::Renderer renderer;
    std::unique_ptr<AlignedBytes> level;
    std::unique_ptr<AlignedBytes> collision;
};

// Something to follow: a thing whose target point is its position.
class Target : public mud::Thing {
public:
    // Heading in radians; the cell is found from the world's cells.
    void place(const bent::Vec3f& p, float heading, mud::Cell* cell) {
        pos = p;
        orient = mud::coords::orient(heading, 0.0f, 0.0f);
        warpCellPosition(p, cell);
        setBooBounds(
            bent::BoundingBox(p - bent::Vec3f(0.3f, 0.3f, 1), p + bent::Vec3f(0.3f, 0.3f, 1)));
    }
    // Walks, following the portals.
    void walk(const bent::Vec3f& p) {
        pos = p;
        moveCellPosition(p);
        setBooBounds(
            bent::BoundingBox(p - bent::Vec3f(0.3f, 0.3f, 1), p + bent::Vec3f(0.3f, 0.3f, 1)));
    }
    bent::Vec3f getPos() const override { return pos; }
    bent::Quat4f getOrient() const override { return orient; }

    bent::Vec3f pos;
    bent::Quat4f orient;
};

}  // namespace cameratest
