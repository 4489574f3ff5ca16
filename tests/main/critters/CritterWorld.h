/*
 * Gives each test a small simulation of its own and makes it the global one for the test's
 * lifetime. Scheduler, thing tree and cleaner are plain members wired into the simulation, and the
 * helpers add species, critters and level collision on top. Teardown runs against the order of
 * setup: things go first, then species, then the script state, and the earlier global simulation
 * returns last.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "reswrite/CollisionWriter.h"
#include "support/ScopedValue.h"

// A world for critters: the simulation's scheduler, thing tree and cleaner,
// the animation registry, the script state for species tables, and on
// request a level's collision made from quads.
class CritterWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSolid = 0x10;

    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    CritterWorld() {
        // Static, so the memory handed to the stack allocator outlives any single test and is
        // reused by the next.
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        mud::g_sim = &sim;
        game::critteranim::setupDefaultInfo();
        game::customFeaturesInit();
        mud::initLua();
    }
    ~CritterWorld() override {
        cleaner.purge();
        game::Species::destroyAll();
        mud::closeLua();
        // Restored in the body, while the members are still alive, so the global never points at a
        // simulation that is being destroyed.
        savedSim_.restore();
    }

    // Two triangles over the corners, front side (a, b, c) counter-clockwise.
    static reswrite::CollisionMeshDesc quad(const bent::Vec3f& a, const bent::Vec3f& b,
                                            const bent::Vec3f& c, const bent::Vec3f& d,
                                            uint32_t classBits = kSolid) {
        reswrite::CollisionMeshDesc m;
        m.classBits = classBits;
        m.vertices = {a, b, c, d};
        m.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        return m;
    }
    void level(const std::vector<reswrite::CollisionMeshDesc>& meshes) {
        reswrite::Blob blob = reswrite::makeCollisionSection(meshes);
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
        // bytes become 128. The map is created over this buffer, which must stay as long as the
        // map is used.
        bytes.reset(
            static_cast<uint8_t*>(std::aligned_alloc(32, (blob.size() + 31) & ~size_t{31})));
        std::memcpy(bytes.get(), blob.bytes.data(), blob.size());
        map = mud::mapCreate(twig::CollisionSectionResource::at(bytes.get()));
    }
    // The text must define the global species table that init reads. A script error is reported
    // with the text, but the lookup still runs.
    game::Species* species(const char* table, const char* name) {
        EXPECT_EQ(mud::lua_dostring(g_LuaState, table), 0) << table;
        game::Species::init();
        return game::Species::byName(name);
    }
    // The caller deletes the critter before the fixture goes.
    game::Critter* make(game::Species* s, const bent::Vec3f& at) {
        game::CritterInit init;
        init.species = s;
        init.position = at;
        return new game::Critter(init);
    }

    // Memory from aligned_alloc has to go back through free, not delete.
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
    std::unique_ptr<uint8_t, Free> bytes;
    // Null until level has been called.
    Map* map = nullptr;
};
