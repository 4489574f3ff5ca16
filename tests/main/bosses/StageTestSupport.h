/*
 * Starts the rooms level and gives stage tests helpers to make critters, hand them missions, hit
 * them and find what they run. spawnAt works out a position and cell from a locator and passes
 * them to spawn, which creates an idle critter, records it in made and calls tell for any other
 * script. The fixture owns what made lists, but a critter may be gone before the test ends, so
 * TearDown deletes only those still in the game's list.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../levels/LevelTestSupport.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/StageBattle.h"
#include "main/bosses/StageHealthPickups.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"

// The rooms level, whose stage (x 200..240, y 0..30 in the engine's axes)
// holds the finale's marks, trap doors, exits and hiding places; the
// critters a test makes are its own and go with it.
class StageTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        tick(2);
        // The squad on the stage: critters far from it fall asleep.
        lua("warp_critter(find_player(), 'stage_start')");
        frames(3);
        // These are globals, written afresh for each test so that one test's changes don't carry
        // into the next.
        game::FULL_HEALTH = 10;
        game::MAX_HEALTH_PICKUPS = 4;
        game::PERCENT_PICKUP_CHANCE = 25.0f;
        game::HEALTH_LIFETIME = 5.0f;
    }
    void TearDown() override {
        for (game::Critter* c : made)
            if (isLive(c)) delete c;
        made.clear();
        // Deleting null does nothing, so a test that never had the task needs no check.
        delete game::s_bossHealthTask;
        LevelTest::TearDown();
    }
    // Compares addresses without reading through c, so it may be asked about a critter already
    // deleted.
    static bool isLive(const game::Critter* c) {
        for (const game::Critter* k : game::Critter::getCritterList())
            if (k == c) return true;
        return false;
    }
    // Null both for an unknown name and for a node that is not a locator.
    static mud::LocatorNode* spot(const char* name) {
        mud::Node* n = mud::g_sim->getShapeNodeByName(name);
        return n != nullptr ? n->isLocatorNode() : nullptr;
    }
    game::Critter* spawn(const char* species, const bent::Vec3f& at, const char* script = "idle",
                         mud::Cell* cell = nullptr) {
        game::CritterInit init;
        init.cell = cell;
        init.species = game::Species::byName(species);
        EXPECT_NE(init.species, nullptr) << species;
        // As make_critter does: a species' files load with its first critter.
        if (init.species != nullptr && init.species->getBodyResource() == nullptr)
            init.species->mapResources();
        init.position = at;
        init.script = "idle";
        game::Critter* c = new game::Critter(init);
        made.push_back(c);
        // As a level script does: made, then told.
        if (script != nullptr && std::strcmp(script, "idle") != 0) tell(c, script);
        return c;
    }
    game::Critter* spawnAt(const char* species, const char* locator, const char* script = "idle") {
        mud::LocatorNode* l = spot(locator);
        EXPECT_NE(l, nullptr) << locator;
        bent::Vec3f p = l != nullptr ? l->getWorldPosition() : bent::Vec3f();
        const game::Species* s = game::Species::byName(species);
        // Raises the critter above the locator by its scaled radius: 0.39 with an aspect ratio of
        // 3.1667 gives about 1.235.
        if (s != nullptr) p.z += s->baseCollisionRadius * s->collisionAspectRatio;
        mud::Cell* cell = nullptr;
        // Takes the locator's first cell; one that lies in no cell leaves it null.
        if (l != nullptr && !l->getCells().empty()) cell = mud::g_sim->getCell(l->getCells()[0]);
        return spawn(species, p, script, cell);
    }
    static game::AIDispatch* dispatchOf(game::Critter* c) {
        return c != nullptr && c->control != nullptr ? c->control->isAIDispatch() : nullptr;
    }
    static void tell(game::Critter* c, const char* missions) {
        game::AIDispatch* d = dispatchOf(c);
        ASSERT_NE(d, nullptr);
        // Clears the old missions first, or the new ones would run beside them.
        d->killOtherThreads();
        d->spawnMissions(missions);
    }
    static void hit(game::Critter* c, int amount = 1) {
        // Counts on across tests, so each hit has an id of its own: 5001, 5002 and so on.
        static int s_hitId = 5000;
        c->onMessage(game::TandrelDamageMessage(nullptr, c->position, amount, ++s_hitId));
    }
    static float state(const char* name) {
        mud::SharedValue* v = mud::SharedValue::find(name);
        // A missing value reads as -1, the same as one that holds -1.
        return v != nullptr ? v->value : -1.0f;
    }
    template <typename T>
    static T* missionOf(const game::Critter* c) {
        // Walks the list kept for T, so asking for a base type such as StageHenchmanBoid can find
        // a derived mission. The first match wins.
        for (T* m = T::head(); m != nullptr; m = m->next())
            if (m->getCritter() == c) return m;
        return nullptr;
    }
    std::vector<game::Critter*> made;
};
