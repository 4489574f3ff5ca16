/*
 * Gives mission tests a small world in which critters are stepped by hand. The constructor fixes
 * the tick length, spawn() builds the floor if the test has not done so and then creates a critter
 * from a species table, and run() advances that critter's dispatch alone. Tests judge progress by
 * counting the threads and frames the dispatch still holds. The fixture owns the spawned critters
 * and deletes them at the end, so a test that deletes one itself must first take it out of the
 * list.
 */
#pragma once

#include <string>
#include <vector>

#include "../CritterWorld.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/missions/MissionsModule.h"

// Critters driven by their behaviour dispatch tick by tick, at 30 ticks a
// second, on a flat floor at Z 0.
class MissionWorld : public CritterWorld {
protected:
    static constexpr float kTick = 1.0f / 30.0f;

    MissionWorld() {
        scheduler.secondsPerTick = kTick;
        mud::g_secondsPerUpdateTick = kTick;
        mud::g_updateTicksPerSecond = 30.0f;
        game::initMissionsModule();
    }
    // The flat floor, with more surfaces when a test gives them; once,
    // before the first critter.
    void world(std::vector<reswrite::CollisionMeshDesc> more = {}) {
        more.push_back(quad({-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}));
        level(more);
        built = true;
    }
    ~MissionWorld() override {
        for (game::Critter* c : critters) delete c;
    }

    game::Critter* spawn(const char* speciesTable, const bent::Vec3f& at,
                         const char* script = nullptr, bool rezIn = false) {
        if (!built) world();
        // A fresh species name each time: species records outlive a table.
        std::string name = "s" + std::to_string(++speciesCount);
        std::string table = speciesTable;
        size_t at0 = table.find("{ s = ");
        // Skips the brace and space and replaces the single letter s, so the first spawn turns "{
        // s = {" into "{ s1 = {". A table must contain that exact spacing, or the name looked up
        // next is not the one it defines.
        if (at0 != std::string::npos) table.replace(at0 + 2, 1, name);
        game::Species* s = species(table.c_str(), name.c_str());
        game::CritterInit init;
        init.species = s;
        init.position = at;
        init.script = script;
        init.rezIn = rezIn ? 1 : 0;
        game::Critter* c = new game::Critter(init);
        critters.push_back(c);
        return c;
    }
    game::Critter* spawn(const bent::Vec3f& at, const char* script = nullptr) {
        return spawn(kPlain, at, script);
    }
    static game::AIDispatch* dispatchOf(game::Critter* c) {
        return static_cast<game::AIDispatch*>(c->control);
    }
    static void run(game::Critter* c, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) dispatchOf(c)->updateTask();
    }
    static int threadCount(game::AIDispatch* d) {
        int n = 0;
        // The dispatcher itself is the head of the circular thread list, so an empty list points
        // back at d and counts 0.
        for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next) ++n;
        return n;
    }
    static int frameCount(game::AIDispatch* d) {
        int n = 0;
        for (bent::Circular* t = d->bent::Dispatcher::next; t != d; t = t->next)
            for (bent::DispatchFrame* f = static_cast<bent::DispatchThread*>(t)->topFrame;
                 f != nullptr; f = f->lowerFrame)
                ++n;
        return n;
    }

    static constexpr const char* kPlain =
        "species = { s = { baseCollisionRadius = 0.5, walkSpeed = 2, runSpeed = 5,"
        " turnSpeed = 180 } }";
    std::vector<game::Critter*> critters;
    int speciesCount = 0;
    bool built = false;
};

// A path of fixed points.
struct PointPath : mud::AIPath {
    explicit PointPath(std::vector<bent::Vec3f> p) : points(std::move(p)) {}
    int numPathPoints() const override { return static_cast<int>(points.size()); }
    // There is no bounds check: i must lie in 0 to numPathPoints() - 1, and an empty path has no
    // valid index.
    bent::Vec3f getPathPoint(int i) const override { return points[i]; }
    std::vector<bent::Vec3f> points;
};
